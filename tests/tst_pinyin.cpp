#include "support/testmain.h"
#include "core/text/pinyininitials.h"

#include <iconv.h>

namespace {
// The character that code page 936 encodes as `bytes`.
QString fromCp936(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    char out[16] = {};
    char *in = const_cast<char *>(bytes.constData());
    char *outPtr = out;
    size_t inLeft = size_t(bytes.size());
    size_t outLeft = sizeof out;
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(out),
                              qsizetype((sizeof out - outLeft) / 2));
}
} // namespace

class TestPinyin : public TenkaroTest {
    Q_OBJECT
private slots:
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("water name") << QStringLiteral("水库") << QStringLiteral("SK");
        QTest::newRow("longer name") << QStringLiteral("黑龙潭水库") << QStringLiteral("HLTSK");
        QTest::newRow("blank, letters and digits kept") << QStringLiteral("鱼塘 A1") << QStringLiteral("YT A1");
        QTest::newRow("second-level character vanishes") << QStringLiteral("鲫鱼") << QStringLiteral("Y");
        QTest::newRow("full-width letter vanishes") << QStringLiteral("Ａ") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("ASCII unchanged, case kept") << QStringLiteral("Lake abc-9_x") << QStringLiteral("Lake abc-9_x");
        QTest::newRow("mixed case") << QStringLiteral("a水B") << QStringLiteral("aSB");
        QTest::newRow("bytes A0 A0: code 0, nothing") << QStringLiteral("牋") << QString();
        QTest::newRow("bytes B1 A0: code 1700, B") << QStringLiteral("睜") << QStringLiteral("B");
        QTest::newRow("code 1636 is A") << fromCp936("\xB0\xC4") << QStringLiteral("A");
        QTest::newRow("code 1637 is B") << fromCp936("\xB0\xC5") << QStringLiteral("B");
        QTest::newRow("code 1601 is A") << fromCp936("\xB0\xA1") << QStringLiteral("A");
        QTest::newRow("code 5589 is Z") << fromCp936("\xD7\xF9") << QStringLiteral("Z");
        QTest::newRow("area 56 vanishes") << fromCp936("\xD8\xA1") << QString();
        QTest::newRow("symbol area vanishes") << QStringLiteral("、") << QString();
        QTest::newRow("outside the code page: kept") << QStringLiteral("한강") << QStringLiteral("한강");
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
        QTest::newRow("below A") << 1600 << char(0);
        QTest::newRow("H high") << 2786 << 'H';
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
};

TENKARO_TEST_MAIN(TestPinyin)
#include "tst_pinyin.moc"
