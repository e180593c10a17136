/*
 * Turns typed coordinate text into signed numbers in units of 1e-7 degree, each with the axis its
 * letter or label states. scan() folds the many spellings of marks and blanks into a few
 * characters, then a Scanner walks the text once from left to right. Degrees, minutes, letters and
 * labels gather in one pending coordinate, which finish() checks, converts and appends when a
 * separator, a closing letter, the next coordinate or the end of the text is reached. The first
 * problem stops the walk and empties the list, so a caller gets all the coordinates or none.
 */
#include "core/geo/coordinatescanner.h"

#include "core/geo/geoposition.h"

#include <QString>

namespace {

// At most this many numbers are read; more are a problem anyway.
constexpr int kMaxCoordinates = 4;

// Full-width forms as the plain ones, the many ways of writing the marks as
// ° ' ", every blank as a space.
QString normalized(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Subtracting 0xFEE0 maps U+FF01 to U+FF5E onto ASCII 0x21 to 0x7E: the full-width comma
        // U+FF0C becomes 0x2C.
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            out.append(QChar(char16_t(u - 0xFEE0)));
        else if (c.isSpace() || u == 0x3000)
            out.append(u' ');
        else if (u == 0x2032 || u == 0x2019 || u == 0x2018 || u == 0x00B4 || u == 0x02B9 || u == 0x02BC || u == u'分')
            out.append(u'\'');
        else if (u == 0x2033 || u == 0x201D || u == 0x201C || u == 0x02BA || u == 0x3003 || u == u'秒')
            out.append(u'"');
        else if (u == 0x00BA || u == 0x02DA || u == u'度')
            out.append(u'°');
        else if (u == 0x2212)
            out.append(u'-');
        else if (u == 0x3001)
            out.append(u',');
        else
            out.append(c);
    }
    // Two primes make a double prime (NFKC's form of ″, and a common typing).
    out.replace(QStringLiteral("''"), QStringLiteral("\""));
    // 度 became °: the words that hold it come back.
    out.replace(QStringLiteral("经纬°"), QStringLiteral("经纬度"));
    out.replace(QStringLiteral("纬°"), QStringLiteral("纬度"));
    out.replace(QStringLiteral("经°"), QStringLiteral("经度"));
    return out;
}

enum class Hemisphere { None, North, South, East, West };

// The coordinate being read.
struct Building {
    bool started = false; // has its degrees
    Hemisphere hemisphere = Hemisphere::None;
    CoordinateAxis label = CoordinateAxis::Unstated;
    // Set by a letter or label read before the number; finish() refuses a prefix that no number
    // followed.
    bool hasPrefix = false;
    // Held apart from the digits, since the degrees of "-0°30'" are zero and cannot carry a sign.
    bool negative = false;
    int parts = 0; // 1 degrees, 2 minutes, 3 seconds
    // Kept as text until finish() knows which part is the last, as only that one may have
    // decimals.
    QString degrees, minutes, seconds;
};

class Scanner {
public:
    explicit Scanner(QString text) : m_text(std::move(text)) {}

    ScannedCoordinates run();

private:
    // Keeps the first problem reported, and returns false so that callers can report and leave in
    // one statement.
    bool fail(PositionProblem problem)
    {
        if (m_result.problem == PositionProblem::None)
            m_result.problem = problem;
        return false;
    }
    bool finish();
    bool hemisphereOrLabel(Hemisphere hemisphere, CoordinateAxis label);
    bool number(qsizetype &at);
    bool word(qsizetype &at);
    void skipBlanks(qsizetype &at) const
    {
        while (at < m_text.size() && m_text[at] == u' ')
            ++at;
    }

    QString m_text;
    Building m_current;
    ScannedCoordinates m_result;
};

// ASCII only: digits of other scripts fall through to word(), which refuses them.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool Scanner::finish()
{
    // Taking the value out resets m_current, so the next coordinate starts empty whichever way
    // this one ends.
    Building b = std::exchange(m_current, Building{});
    if (!b.started)
        return b.hasPrefix ? fail(PositionProblem::NotCoordinates) : true;
    // Refused even where both agree, as in "-30.5S"; a plus sign with a letter passes.
    if (b.negative && b.hemisphere != Hemisphere::None)
        return fail(PositionProblem::SignWithHemisphere);
    qint64 units = 0;
    if (b.parts == 1) {
        // The dereferences here and below rely on number() storing only digits that parseDecimal
        // accepts.
        units = *GeoPosition::parseDecimal(b.degrees);
    } else {
        // Degrees and minutes whole where a later part follows.
        if (b.degrees.contains(u'.') || (b.parts == 3 && b.minutes.contains(u'.')))
            return fail(PositionProblem::BadDegreesMinutes);
        // For 30°31'06.2" the three parts are 300000000, 310000000 and 62000000; the sum below
        // gives 300000000 + 5183889 = 305183889, which is 30.5183889 degrees.
        const qint64 degrees = *GeoPosition::parseDecimal(b.degrees);
        const qint64 minutes = *GeoPosition::parseDecimal(b.minutes);
        const qint64 seconds = b.parts == 3 ? *GeoPosition::parseDecimal(b.seconds) : 0;
        constexpr qint64 k60 = 60 * GeoPosition::kUnitsPerDegree;
        if (minutes >= k60 || seconds >= k60)
            return fail(PositionProblem::MinutesOutOfRange);
        // In units of 1e-7 second, then to degrees, rounded half up.
        units = degrees + (minutes * 60 + seconds + 1800) / 3600;
    }
    // The sign comes last so that minutes and seconds add to the size of the angle: -30°30' is
    // -30.5, not -29.5.
    if (b.negative || b.hemisphere == Hemisphere::South || b.hemisphere == Hemisphere::West)
        units = -units;
    CoordinateAxis axis = b.label;
    const CoordinateAxis byLetter = b.hemisphere == Hemisphere::None ? CoordinateAxis::Unstated
                                    : (b.hemisphere == Hemisphere::North || b.hemisphere == Hemisphere::South)
                                        ? CoordinateAxis::Latitude
                                        : CoordinateAxis::Longitude;
    if (byLetter != CoordinateAxis::Unstated) {
        // A label and a letter may both be given if they agree: "lat 30.5N" passes, "lat 30.5E"
        // does not.
        if (axis != CoordinateAxis::Unstated && axis != byLetter)
            return fail(PositionProblem::MixedAxis);
        axis = byLetter;
    }
    if (m_result.coordinates.size() == kMaxCoordinates)
        return fail(PositionProblem::TooManyNumbers);
    m_result.coordinates.append({units, axis});
    return true;
}

bool Scanner::hemisphereOrLabel(Hemisphere hemisphere, CoordinateAxis label)
{
    // A letter goes to a number still pending without one, so in "30.5 E114.3" the E belongs to
    // 30.5. In "30.5, E114.3" the comma has already closed the first number, and the E becomes a
    // prefix of the second.
    if (hemisphere != Hemisphere::None && m_current.started && m_current.hemisphere == Hemisphere::None) {
        // After the number: it closes the coordinate.
        m_current.hemisphere = hemisphere;
        return finish();
    }
    // In "N30.5 E114.3" the first number already has its letter, so the E closes it and opens the
    // next coordinate.
    if (m_current.started && !finish())
        return false;
    if (hemisphere != Hemisphere::None) {
        if (m_current.hemisphere != Hemisphere::None)
            return fail(PositionProblem::NotCoordinates);
        m_current.hemisphere = hemisphere;
    } else {
        if (m_current.label != CoordinateAxis::Unstated)
            return fail(PositionProblem::NotCoordinates);
        m_current.label = label;
    }
    m_current.hasPrefix = true;
    return true;
}

bool Scanner::number(qsizetype &at)
{
    bool negative = false, signGiven = false;
    if (m_text[at] == u'+' || m_text[at] == u'-') {
        negative = m_text[at] == u'-';
        signGiven = true;
        ++at;
    }
    const qsizetype digitsBegin = at;
    while (at < m_text.size() && (isDigit(m_text[at]) || m_text[at] == u'.'))
        ++at;
    const QString digits = m_text.mid(digitsBegin, at - digitsBegin);
    if (digits.count(u'.') > 1 || !GeoPosition::parseDecimal(digits))
        return fail(PositionProblem::NotCoordinates);
    // Blanks are skipped on a copy, so `at` moves over them only when a mark follows, as in "30
    // °".
    qsizetype next = at;
    skipBlanks(next);
    const QChar mark = next < m_text.size() ? m_text[next] : QChar();
    const bool isMark = mark == u'°' || mark == u'\'' || mark == u'"';
    if (isMark)
        at = next + 1;
    if (mark == u'\'' || mark == u'"') {
        const int part = mark == u'\'' ? 2 : 3;
        // Each part needs the one before it: seconds straight after degrees, minutes without
        // degrees and a signed part, as in "30°-31'", are refused.
        if (!m_current.started || m_current.parts != part - 1 || signGiven)
            return fail(PositionProblem::BadDegreesMinutes);
        (part == 2 ? m_current.minutes : m_current.seconds) = digits;
        m_current.parts = part;
        return true;
    }
    // A number with ° or with no mark starts a new coordinate, so "30°31" is read as two numbers.
    // A prefix waiting in m_current is kept, because finish() runs only if degrees were already
    // there.
    if (m_current.started && !finish())
        return false;
    m_current.started = true;
    m_current.parts = 1;
    m_current.degrees = digits;
    m_current.negative = negative;
    return true;
}

bool Scanner::word(qsizetype &at)
{
    struct Word {
        const char16_t *text;
        Hemisphere hemisphere;
        CoordinateAxis label;
        bool ignored;
    };
    static const Word chineseWords[] = {
        {u"经纬度", Hemisphere::None, CoordinateAxis::Unstated, true},
        {u"北纬", Hemisphere::North, CoordinateAxis::Unstated, false},
        {u"南纬", Hemisphere::South, CoordinateAxis::Unstated, false},
        {u"东经", Hemisphere::East, CoordinateAxis::Unstated, false},
        {u"西经", Hemisphere::West, CoordinateAxis::Unstated, false},
        {u"纬度", Hemisphere::None, CoordinateAxis::Latitude, false},
        {u"经度", Hemisphere::None, CoordinateAxis::Longitude, false},
        {u"坐标", Hemisphere::None, CoordinateAxis::Unstated, true},
        {u"位置", Hemisphere::None, CoordinateAxis::Unstated, true},
    };
    // Matching at the start of the rest needs no blank around a word, so "东经114.3108北纬30.5184" is
    // read.
    const QStringView rest = QStringView(m_text).mid(at);
    for (const Word &w : chineseWords) {
        const QStringView text(w.text);
        if (rest.startsWith(text)) {
            at += text.size();
            return w.ignored || hemisphereOrLabel(w.hemisphere, w.label);
        }
    }
    if (!isAsciiLetter(m_text[at]))
        return fail(PositionProblem::NotCoordinates);
    const qsizetype begin = at;
    // The whole run of letters counts as one word: "north" is refused, not read as N.
    while (at < m_text.size() && isAsciiLetter(m_text[at]))
        ++at;
    const QString letters = m_text.mid(begin, at - begin).toLower();
    if (letters == u"n")
        return hemisphereOrLabel(Hemisphere::North, {});
    if (letters == u"s")
        return hemisphereOrLabel(Hemisphere::South, {});
    if (letters == u"e")
        return hemisphereOrLabel(Hemisphere::East, {});
    if (letters == u"w")
        return hemisphereOrLabel(Hemisphere::West, {});
    if (letters == u"lat" || letters == u"latitude")
        return hemisphereOrLabel(Hemisphere::None, CoordinateAxis::Latitude);
    if (letters == u"lng" || letters == u"lon" || letters == u"long" || letters == u"longitude")
        return hemisphereOrLabel(Hemisphere::None, CoordinateAxis::Longitude);
    if (letters == u"gps")
        return true;
    return fail(PositionProblem::NotCoordinates);
}

ScannedCoordinates Scanner::run()
{
    if (m_text.trimmed().isEmpty()) {
        m_result.blank = true;
        return m_result;
    }
    qsizetype at = 0;
    // The results of number(), word() and finish() can be dropped in this loop, because fail()
    // records the problem that the condition tests.
    while (at < m_text.size() && m_result.problem == PositionProblem::None) {
        const QChar c = m_text[at];
        if (c == u' ') {
            ++at;
        } else if (QStringView(u",;/|&:=()[]").contains(c)) {
            ++at;
            // A label or a letter before the number goes on past it ("纬度：30.5").
            if (m_current.started)
                finish();
        } else if (isDigit(c) || ((c == u'.' || c == u'+' || c == u'-') && at + 1 < m_text.size() &&
                                  (isDigit(m_text[at + 1]) || m_text[at + 1] == u'.'))) {
            number(at);
        } else if (c == u'°' || c == u'\'' || c == u'"') {
            fail(PositionProblem::NotCoordinates);
        } else {
            word(at);
        }
    }
    // Nothing follows the last coordinate to close it; this also catches a label left without a
    // number.
    if (m_result.problem == PositionProblem::None)
        finish();
    // Text with only separators or passed-over words, such as "GPS", leaves the list empty and is
    // a problem too. A result without a problem is therefore either blank or holds at least one
    // coordinate, which callers rely on when they index the list.
    if (m_result.problem != PositionProblem::None)
        m_result.coordinates.clear();
    else if (m_result.coordinates.isEmpty())
        m_result.problem = PositionProblem::NotCoordinates;
    return m_result;
}

} // namespace

namespace CoordinateScanner {

ScannedCoordinates scan(QStringView text)
{
    if (text.size() > kMaxTextLength) {
        ScannedCoordinates tooLong;
        tooLong.problem = PositionProblem::NotCoordinates;
        return tooLong;
    }
    return Scanner(normalized(text)).run();
}

} // namespace CoordinateScanner
