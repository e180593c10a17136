/*
 * Checks how names turn into codes of initial letters, both through PinyinInitials on whole
 * strings and through InitialForAreaPosition on single numbers. A character's two bytes in code
 * page 936 give its area-position code: each byte less 0xA0, the first counted in hundreds. Codes
 * from 1601 to 5589 fall into one run per letter. The rows concentrate on the edges of those runs
 * and on characters outside them.
 */
#include "support/coretest.h"
#include "core/text/pinyininitials.h"

#include <iconv.h>

namespace {
// The character that code page 936 encodes as `bytes`.
QString fromCp936(const QByteArray &bytes)
{
    // The byte order is named so that iconv writes no byte order mark, which would otherwise count
    // as a first character.
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    char out[16] = {};
    char *in = const_cast<char *>(bytes.constData());
    char *outPtr = out;
    size_t inLeft = size_t(bytes.size());
    size_t outLeft = sizeof out;
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // iconv lowers outLeft by what it writes. One character of two bytes leaves 14 of 16, and (16
    // - 14) / 2 gives a length of one code unit.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(out),
                              qsizetype((sizeof out - outLeft) / 2));
}
} // namespace

class TestPinyin : public QObject {
    Q_OBJECT
private slots:
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("water name") << QStringLiteral("水库") << QStringLiteral("SK");
        QTest::newRow("longer name") << QStringLiteral("黑龙潭水库") << QStringLiteral("HLTSK");
        QTest::newRow("blank, letters and digits kept") << QStringLiteral("鱼塘 A1") << QStringLiteral("YT A1");
        // Only 鱼 leaves a letter. The character before it lies outside the runs and is dropped
        // without a placeholder, so a code can be shorter than its name.
        QTest::newRow("second-level character vanishes") << QStringLiteral("鲫鱼") << QStringLiteral("Y");
        QTest::newRow("full-width letter vanishes") << QStringLiteral("Ａ") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("ASCII unchanged, case kept") << QStringLiteral("Lake abc-9_x") << QStringLiteral("Lake abc-9_x");
        QTest::newRow("mixed case") << QStringLiteral("a水B") << QStringLiteral("aSB");
        QTest::newRow("bytes A0 A0: code 0, nothing") << QStringLiteral("牋") << QString();
        // 0xB1 - 0xA0 is 17 and 0xA0 - 0xA0 is 0, so the code is 1700. That lies inside B's run,
        // 1637 to 1832, and counts although the position is 0.
        QTest::newRow("bytes B1 A0: code 1700, B") << QStringLiteral("睜") << QStringLiteral("B");
        // 0xB0 gives area 16 and 0xC4 position 36, hence 1636, the last A. The next row is one
        // position higher and already B.
        QTest::newRow("code 1636 is A") << fromCp936("\xB0\xC4") << QStringLiteral("A");
        QTest::newRow("code 1637 is B") << fromCp936("\xB0\xC5") << QStringLiteral("B");
        QTest::newRow("code 1601 is A") << fromCp936("\xB0\xA1") << QStringLiteral("A");
        QTest::newRow("code 5589 is Z") << fromCp936("\xD7\xF9") << QStringLiteral("Z");
        // Area 56, position 1 is 5601, past Z's last code 5589.
        QTest::newRow("area 56 vanishes") << fromCp936("\xD8\xA1") << QString();
        QTest::newRow("symbol area vanishes") << QStringLiteral("、") << QString();
        // A character that the code page cannot encode is passed through, while one that it
        // encodes outside the letter runs vanishes.
        QTest::newRow("outside the code page: kept") << QStringLiteral("한강") << QStringLiteral("한강");
        // The emoji is a surrogate pair, two UTF-16 units. Dropping or changing either would break
        // it.
        QTest::newRow("emoji: both halves kept") << QStringLiteral("钓🎣") << QStringLiteral("D🎣");
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(PinyinInitials(name), code);
    }

    void letterTable_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<char>("letter");
        // Zero stands for no letter. 1600 is one below the first A.
        QTest::newRow("below A") << 1600 << char(0);
        QTest::newRow("H high") << 2786 << 'H';
        // H ends at 2786 and J starts at 2787, which leaves no code for I. In the same way T and W
        // touch at 4557 and 4558.
        QTest::newRow("J low, I never matches") << 2787 << 'J';
        QTest::newRow("T high") << 4557 << 'T';
        QTest::newRow("W low, U and V never match") << 4558 << 'W';
        QTest::newRow("Z high") << 5589 << 'Z';
        QTest::newRow("past Z") << 5590 << char(0);
        QTest::newRow("the 9999 marker") << 9999 << char(0);
    }
    void letterTable()
    {
        QFETCH(int, code);
        QFETCH(char, letter);
        QCOMPARE(InitialForAreaPosition(code), letter);
    }

    void everyLetterBoundary_data()
    {
        // The last character of each letter's run and the first of the next,
        // in the order of code page 936 (its area-position code in brackets).
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("letters");
        // Characters, expected letters and a label that only names the row. There are 22 borders
        // between 23 letters, and a last row for both ends. A border moved by one changes a letter
        // in its row.
        const char *const boundaries[][3] = {
            {"澳芭", "AB", "1636/1637"}, {"怖擦", "BC", "1832/1833"}, {"错搭", "CD", "2077/2078"},
            {"堕蛾", "DE", "2273/2274"}, {"贰发", "EF", "2301/2302"}, {"咐噶", "FG", "2432/2433"},
            {"过哈", "GH", "2593/2594"}, {"祸击", "HJ", "2786/2787"}, {"骏喀", "JK", "3105/3106"},
            {"阔垃", "KL", "3211/3212"}, {"络妈", "LM", "3471/3472"}, {"穆拿", "MN", "3634/3635"},
            {"哦欧", "NO", "3722/3723"}, {"沤啪", "OP", "3729/3730"}, {"瀑期", "PQ", "3857/3858"},
            {"群然", "QR", "4026/4027"}, {"弱撒", "RS", "4085/4086"}, {"所塌", "ST", "4389/4390"},
            {"唾挖", "TW", "4557/4558"}, {"误昔", "WX", "4683/4684"}, {"迅压", "XY", "4924/4925"},
            {"孕匝", "YZ", "5248/5249"}, {"啊座", "AZ", "1601, 5589: the ends"},
        };
        for (const auto &b : boundaries)
            QTest::newRow(b[2]) << QString::fromUtf8(b[0]) << QString::fromLatin1(b[1]);
    }
    void everyLetterBoundary()
    {
        QFETCH(QString, characters);
        QFETCH(QString, letters);
        QCOMPARE(PinyinInitials(characters), letters);
    }
};

TENKARO_CORE_TEST_MAIN(TestPinyin)
#include "tst_pinyin.moc"
