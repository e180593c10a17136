// Reading CSV files for import: encodings, quoting, line ends, faults of one
// row, and the files the export writes reading back unchanged.

#include "core/database/databaseerror.h"
#include "core/directory/spotcolumns.h"
#include "core/import/columnmapping.h"
#include "core/import/csvreader.h"
#include "core/import/encodingguess.h"
#include "core/import/sheetreader.h"
#include "core/import/textdecoder.h"
#include "core/transfer/csvtext.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Needs a Qt that knows the name GB18030, as a build with ICU does. Otherwise the encoder is
// invalid and the tests lack their input bytes.
QByteArray gb18030(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// "N: cell|cell" per row, " !" after a row with a problem.
QStringList readAll(const QByteArray &bytes, TextEncoding encoding = TextEncoding::Auto,
                    TextEncoding *detected = nullptr,
                    TextDecoder::Backend backend = TextDecoder::Backend::Best)
{
    // The buffer is declared before the reader, which works on its address, so it also outlives
    // it. The same order holds in the other tests here.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    SheetReadOptions options;
    options.encoding = encoding;
    CsvReader reader(&buffer, QStringLiteral("t.csv"), options, backend);
    QStringList rows;
    SheetRow row;
    // One SheetRow is reused for the whole file, and next() returning false ends the loop. The
    // wording of a problem is reduced to a mark, so a test that cares about the text has to look
    // at row.problem itself.
    while (reader.next(row))
        rows.append(QStringLiteral("%1: %2%3").arg(row.number).arg(row.cells.join(u'|'),
                                                                  row.problem.isEmpty() ? QString() : QStringLiteral(" !")));
    // Asked after the last row, because under Auto the decision can fall late in the file. Pure
    // ASCII never forces one and still reports Auto here.
    if (detected)
        *detected = reader.encoding();
    return rows;
}

// Reads two rows into the same object: the second call replaces the titles with the row under
// test. The titles still matter, since their number of cells is what later rows are measured
// against.
SheetRow onlyRowAfterTitles(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(&buffer, QStringLiteral("t.csv"));
    SheetRow row;
    reader.next(row);
    reader.next(row);
    return row;
}

} // namespace

// Qt Test runs each slot once per row of the _data slot of the same name. QFETCH finds a column by
// its name and type, so a column renamed in addColumn must be renamed in the matching QFETCH too.
class TestCsvImport : public QObject {
    Q_OBJECT
private slots:
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("encoding");
        // Auto as an expected result means that the reader met nothing to decide on: no byte order
        // mark and no non-ASCII byte.
        const int utf8 = int(TextEncoding::Utf8), gb = int(TextEncoding::Gb18030), ascii = int(TextEncoding::Auto);

        // The first title compares equal only if the mark is taken off. Left in, it would be an
        // invisible U+FEFF in front of the name.
        QTest::newRow("UTF-8 with BOM, CRLF") << QByteArray("\xEF\xBB\xBF名称,地址\r\n洪湖,荆州\r\n")
                                             << QStringList{"1: 名称|地址", "2: 洪湖|荆州"} << utf8;
        QTest::newRow("UTF-8 without BOM, LF") << QByteArray("名称,地址\n洪湖,荆州\n")
                                                << QStringList{"1: 名称|地址", "2: 洪湖|荆州"} << utf8;
        // The third row mixes lengths: 𠮷 takes four bytes in GB18030 and a surrogate pair in
        // QString, while € takes two bytes and one code unit.
        QTest::newRow("GB18030") << gb18030(QStringLiteral("名称,地址\r\n洪湖,荆州\r\n𠮷野家,€\r\n"))
                                 << QStringList{"1: 名称|地址", "2: 洪湖|荆州", "3: 𠮷野家|€"} << gb;
        // The decision waits for the first non-ASCII byte, far past the first block.
        QTest::newRow("GB18030 after 100 KB of ASCII")
            << QByteArray("a,b\n") + QByteArray(100000, 'x') + ",y\n" + gb18030(QStringLiteral("洪湖,荆州\n"))
            << QStringList{"1: a|b", "2: " + QString(100000, u'x') + "|y", "3: 洪湖|荆州"} << gb;
        // The last row has no line end and must still be delivered.
        QTest::newRow("ASCII only") << QByteArray("a,b\nc,d") << QStringList{"1: a|b", "2: c|d"} << ascii;
        QTest::newRow("CR line ends") << QByteArray("a,b\rc,d\r") << QStringList{"1: a|b", "2: c|d"} << ascii;
        // CRLF has to count as one break. Counted as two, it would add a blank row and shift the
        // numbers that follow.
        QTest::newRow("mixed line ends") << QByteArray("a,b\r\nc,d\ne,f\rg,h")
                                         << QStringList{"1: a|b", "2: c|d", "3: e|f", "4: g|h"} << ascii;
        // Inside quotes a doubled quote stands for one, and separators and line breaks are
        // content. The CRLF is kept as it is, not turned into LF.
        QTest::newRow("quoted separators, quotes and line breaks")
            << QByteArray("\"a,1\",\"say \"\"hi\"\"\"\n\"x\r\ny\",z\n")
            << QStringList{"1: a,1|say \"hi\"", "2: x\r\ny|z"} << ascii;
        QTest::newRow("lone CR inside quotes") << QByteArray("\"a\rb\",c\n") << QStringList{"1: a\rb|c"} << ascii;
        QTest::newRow("empty quoted and unquoted cells") << QByteArray("a,\"\",,b\n") << QStringList{"1: a|||b"} << ascii;
        // A quote that does not open its cell is plain text, hence a"b. In "c"d the second quote
        // ends the quoted part and the rest is appended, giving cd.
        QTest::newRow("stray quotes kept") << QByteArray("a\"b,\"c\"d\n") << QStringList{"1: a\"b|cd"} << ascii;
        // Row 2 is an empty line and row 3 has two empty cells. Both are skipped but counted, so
        // c,d keeps number 4, its place in the file.
        QTest::newRow("blank rows left out, numbers kept")
            << QByteArray("a,b\n\n,\nc,d\n") << QStringList{"1: a|b", "4: c|d"} << ascii;
        QTest::newRow("blanks are content") << QByteArray("a,b\n , \n") << QStringList{"1: a|b", "2:  | "} << ascii;
        // The fault belongs to row 2 alone: it is still handed on with the cells it has, and row 3
        // reads normally.
        QTest::newRow("fewer cells than the titles") << QByteArray("a,b,c\n1,2\n3,4,5\n")
                                                     << QStringList{"1: a|b|c", "2: 1|2 !", "3: 3|4|5"} << ascii;
        QTest::newRow("more cells than the titles") << QByteArray("a,b\n1,2,3\n4,5\n")
                                                    << QStringList{"1: a|b", "2: 1|2|3 !", "3: 4|5"} << ascii;
        // Row 2 has four cells under two titles. The surplus ones are empty, so they are dropped
        // without a problem being reported, unlike the filled third cell in the case above.
        QTest::newRow("extra empty cells dropped") << QByteArray("a,b\n1,2,,\n") << QStringList{"1: a|b", "2: 1|2"} << ascii;
        // The open quote takes in the rest of the file, line breaks included. The row has two
        // cells like the titles, so the mark comes from the quote and not from the cell count.
        QTest::newRow("quote never closed") << QByteArray("a,b\nc,\"d\ne,f\n")
                                            << QStringList{"1: a|b", "2: c|d\ne,f\n !"} << ascii;
        // Exactly one leading apostrophe goes, and only before a character that calls for the
        // guard. The apostrophe itself is one of those, so ''x becomes 'x.
        QTest::newRow("formula guard taken off") << QByteArray("'=1+1,'-5,''x,'@a,'+1\n")
                                                 << QStringList{"1: =1+1|-5|'x|@a|+1"} << ascii;
        // An apostrophe stays when a letter follows it, when it is the whole cell, or when it is
        // not at the start.
        QTest::newRow("other apostrophes kept") << QByteArray("'abc,',x'=\n") << QStringList{"1: 'abc|'|x'="} << ascii;
        // No comma stands in the titles, so the tab is taken as separator for the whole file. The
        // comma in the second row is then content.
        QTest::newRow("tab separated") << QByteArray("名称\t地址\n洪湖\t荆州,湖北\n")
                                       << QStringList{"1: 名称|地址", "2: 洪湖|荆州,湖北"} << utf8;
        QTest::newRow("semicolon separated") << QByteArray("a;b\n1;2,5\n") << QStringList{"1: a|b", "2: 1|2,5"} << ascii;
        QTest::newRow("a comma wins over tabs") << QByteArray("a\tb,c\n") << QStringList{"1: a\tb|c"} << ascii;
        QTest::newRow("empty file") << QByteArray() << QStringList{} << ascii;
        // No row comes out, as with the empty file, but the mark alone settles the encoding.
        QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << QStringList{} << utf8;
    }
    void parsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(int, encoding);
        TextEncoding detected;
        QCOMPARE(readAll(bytes, TextEncoding::Auto, &detected), rows);
        QCOMPARE(int(detected), encoding);
    }

    void invalidBytesBecomeReplacementCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kept");
        // Each input is a single row, and the text before the fault must come through. The last
        // bytes of the second case are the first two of a three-byte character. In the third, 0x81
        // is a lead byte followed by a comma, which cannot complete a pair.
        QTest::newRow("UTF-8 with a stray byte") << QByteArray("\xEF\xBB\xBF名称,\xFF地址\n") << QStringLiteral("名称");
        QTest::newRow("UTF-8 cut at the end") << QByteArray("\xEF\xBB\xBF名称,\xE6\xB9") << QStringLiteral("名称");
        QTest::newRow("GB18030 with a broken pair") << gb18030(QStringLiteral("洪湖,")) + "\x81" + gb18030(QStringLiteral(",荆州"))
                                                    << QStringLiteral("洪湖");
        QTest::newRow("GB18030 cut at the end") << gb18030(QStringLiteral("洪湖,")) + "\x81" << QStringLiteral("洪湖");
    }
    void invalidBytesBecomeReplacementCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kept);
        // The check asks for at least one replacement character and not for a number of them. It
        // also wants one row, so a fault must not split or swallow it.
        for (TextDecoder::Backend backend : {TextDecoder::Backend::Best, TextDecoder::Backend::Iconv}) {
            const QStringList rows = readAll(bytes, TextEncoding::Auto, nullptr, backend);
            QCOMPARE(rows.size(), 1);
            QVERIFY2(rows[0].startsWith(QStringLiteral("1: ") + kept), qPrintable(rows[0]));
            QVERIFY2(rows[0].contains(QChar::ReplacementCharacter), qPrintable(rows[0]));
        }
    }

    // A character cut off by a fault, then a line break in the next block:
    // the break survives.
    void aBrokenCharacterAtABlockEndKeepsWhatFollows_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("iconv");
        QTest::addColumn<QByteArray>("broken");
        QTest::newRow("UTF-8") << int(TextEncoding::Utf8) << false << QByteArray("\xE6\xB9");
        // These two bytes begin a four-byte sequence. The second is also the digit 0 in ASCII, so
        // a decoder may give it back as text after the replacement character.
        QTest::newRow("GB18030") << int(TextEncoding::Gb18030) << false << QByteArray("\x81\x30");
        QTest::newRow("GB18030 by iconv") << int(TextEncoding::Gb18030) << true << QByteArray("\x81\x30");
    }
    void aBrokenCharacterAtABlockEndKeepsWhatFollows()
    {
        QFETCH(int, encoding);
        QFETCH(bool, iconv);
        QFETCH(QByteArray, broken);
        TextDecoder decoder(TextEncoding(encoding), iconv ? TextDecoder::Backend::Iconv : TextDecoder::Backend::Best);
        // The first call ends in the middle of a character, so the decoder has to carry the two
        // bytes over. The line break in the second call cannot continue them and must not be
        // consumed with them.
        QString text = decoder.decode(QByteArray("ab") + broken);
        text += decoder.decode("\ncd");
        text += decoder.finish();
        QVERIFY2(text.startsWith(QStringLiteral("ab\uFFFD")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\ncd")), qPrintable(text));

        // The same through the reader, the fault ending its first block.
        QByteArray file(65536 - 2, 'x');
        file += broken + "\nnext";
        const QStringList rows = readAll(file, TextEncoding(encoding), nullptr,
                                         iconv ? TextDecoder::Backend::Iconv : TextDecoder::Backend::Best);
        // A swallowed line break would show here as one row instead of two.
        QCOMPARE(rows.size(), 2);
        // The second form is the digit 0 of the GB18030 cases, kept after the replacement
        // character.
        QVERIFY(rows[0].endsWith(QChar::ReplacementCharacter) || rows[0].endsWith(QStringLiteral("\uFFFD0")));
        QCOMPARE(rows[1], QStringLiteral("2: next"));
    }

    // The encoding is judged by the share of valid sequences in a large
    // sample, the same by the reader and by the guess the dialog and the
    // command line show; a reading that leaves bytes invalid is doubtful.
    void encodingIsJudgedByTheShareOfValidBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("doubtful");
        QTest::addColumn<QString>("secondRow");
        const int utf8 = int(TextEncoding::Utf8), gb = int(TextEncoding::Gb18030);
        // 500 rows of four Chinese characters give 2000 valid three-byte sequences, enough to
        // outweigh a single stray byte.
        QByteArray names;
        for (int i = 0; i < 500; ++i)
            names += QStringLiteral("洪湖%1,荆州\n").arg(i).toUtf8();
        QTest::newRow("UTF-8 with one Latin-1 byte at the top")
            << QByteArray("caf\xE9,x\n") + names << utf8 << true << QStringLiteral("2: 洪湖0|荆州");
        // Here the file itself ends inside the character, so the cut is a real fault and the
        // reading is doubtful.
        QTest::newRow("UTF-8 cut inside its last character, the whole file in the sample")
            << QByteArray("名称,地址\n") + names + "\xE6\xB9" << utf8 << true << QStringLiteral("2: 洪湖0|荆州");
        // The sample (from the first non-ASCII byte) ends one byte into a
        // three-byte character, and the file goes on.
        const QByteArray run = QStringLiteral("湖").toUtf8().repeated(360000);
        // The cut comes from the edge of the sample and not from the data, so it must not count as
        // invalid: no doubt is expected, in contrast to the case above.
        QTest::newRow("UTF-8 whose sample ends inside a character")
            << QByteArray("名称\nx") + run + "\n" << utf8 << false << "2: x" + QString(u'湖').repeated(360000);
        QTest::newRow("GB18030") << gb18030(QStringLiteral("名称,地址\n洪湖,荆州\n鲫鱼塘,武汉市江夏区\n")) << gb << false
                                 << QStringLiteral("2: 洪湖|荆州");
        QTest::newRow("GB18030 with a broken pair")
            << gb18030(QStringLiteral("名称,地址\n洪湖,荆州")) + "\x81\n" << gb << true << QString();
        // As UTF-8 both accented bytes lack their continuation. As GB18030 0xE9 with the comma is
        // no pair, but 0xE8 with the letter m is one, so GB18030 has the larger valid share and
        // still leaves a doubt.
        QTest::newRow("Latin-1, clean in neither") << QByteArray("caf\xE9,cr\xE8me\n") << gb << true << QString();
    }
    void encodingIsJudgedByTheShareOfValidBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(bool, doubtful);
        QFETCH(QString, secondRow);
        TextEncoding detected;
        const QStringList rows = readAll(bytes, TextEncoding::Auto, &detected);
        QCOMPARE(int(detected), encoding);
        // An empty secondRow means that the case makes no claim about the text, only about the
        // encoding and the doubt.
        if (!secondRow.isEmpty())
            QCOMPARE(rows.value(1), secondRow);

        // The guess works from a path, so the same bytes go to a real file. It is closed first, so
        // that nothing is left in the write buffer when the guess reads it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const EncodingGuess guess = EncodingGuess::ofFile(path);
        QCOMPARE(int(guess.encoding), encoding);
        // The doubt is asked about one given encoding and comes back as text, empty when there is
        // none. If there is one, it must name that encoding.
        const QString doubt = guess.doubt(TextEncoding(encoding));
        QCOMPARE(!doubt.isEmpty(), doubtful);
        if (doubtful)
            QVERIFY2(doubt.contains(textEncodingName(TextEncoding(encoding))), qPrintable(doubt));
    }

    void theUserCanNameTheEncoding()
    {
        const QByteArray bytes = gb18030(QStringLiteral("名称,地址\n"));
        QCOMPARE(readAll(bytes, TextEncoding::Gb18030), QStringList{"1: 名称|地址"});
        // A named encoding is followed even where it does not fit: the result is replacement
        // characters, not a silent change to the better guess.
        const QStringList asUtf8 = readAll(bytes, TextEncoding::Utf8);
        QVERIFY(asUtf8[0].contains(QChar::ReplacementCharacter));
        // Naming UTF-8 does not turn off the removal of the byte order mark.
        QCOMPARE(readAll(QByteArray("\xEF\xBB\xBF名称\n"), TextEncoding::Utf8), QStringList{"1: 名称"});
    }

    // Characters cut between blocks come out whole, through Qt and through
    // iconv (as on a Qt without ICU).
    void decodingBlockByBlock_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("iconv");
        QTest::newRow("UTF-8") << int(TextEncoding::Utf8) << false;
        QTest::newRow("GB18030") << int(TextEncoding::Gb18030) << false;
        QTest::newRow("GB18030 by iconv") << int(TextEncoding::Gb18030) << true;
    }
    void decodingBlockByBlock()
    {
        QFETCH(int, encoding);
        QFETCH(bool, iconv);
        // The sample covers the character lengths in use: one, three and four bytes in UTF-8, and
        // one, two and four in GB18030.
        const QString text = QStringLiteral("湖北省武汉市𠮷野家€ abc 鲫鱼");
        const QByteArray bytes = TextEncoding(encoding) == TextEncoding::Utf8 ? text.toUtf8() : gb18030(text);
        const TextDecoder::Backend backend = iconv ? TextDecoder::Backend::Iconv : TextDecoder::Backend::Best;
        TextDecoder decoder(TextEncoding(encoding), backend);
        // Makes sure that the two GB18030 cases do run through different backends. Without it both
        // could pass on the same one.
        QCOMPARE(decoder.usesIconv(), iconv);
        QString decoded;
        // One byte per call cuts every multi-byte character at each possible place.
        for (char byte : bytes)
            decoded += decoder.decode(QByteArrayView(&byte, 1));
        decoded += decoder.finish();
        QCOMPARE(decoded, text);
        TextEncoding detected;
        // The titles stay UTF-8 bytes even in the GB18030 cases. Each title is six bytes, which
        // pair up as valid GB18030, so the comma and the line break survive but the names read
        // differently. That is why only the second row is compared.
        QCOMPARE(readAll("名称,地址\n" + bytes + "\n", TextEncoding::Auto, &detected, backend).value(1),
                 QStringLiteral("2: ") + text + QStringLiteral(" !")); // one cell under two titles
        QCOMPARE(int(detected), encoding);
    }

    void aMillionCharacterCellIsReadWhole()
    {
        // Each repeat has seven characters, 700,000 in all, with a separator, two quotes and a
        // CRLF in every one. Quoted state therefore has to survive many block edges.
        QString cell;
        for (int i = 0; i < 100000; ++i)
            cell += QStringLiteral("钓,\"场\"\r\n");
        // The view of the cell points into a temporary array that lives until the end of this
        // statement. Splitting the expression would leave the view dangling.
        const QByteArray line = CsvText::line({QByteArrayView("a"), QByteArrayView(cell.toUtf8())});
        const SheetRow row = onlyRowAfterTitles("t1,t2\r\n" + line);
        QCOMPARE(row.cells.size(), 2);
        QCOMPARE(row.cells[1].size(), cell.size());
        QCOMPARE(row.cells[1], cell);
        QVERIFY(row.problem.isEmpty());
    }

    // A quote left open at the top of a large file: the row it opens is cut at
    // the limit and says so; memory holds the limit, not the file.
    void anOverlongRowIsCutAndReported()
    {
        // The quote takes in everything after it, and 1000 characters more than the limit follow,
        // so the row must be cut before the file ends.
        QByteArray bytes("t\n\"");
        bytes += QByteArray(CsvReader::kMaxRowCharacters + 1000, 'x');
        const SheetRow row = onlyRowAfterTitles(bytes);
        QCOMPARE(row.number, 2);
        QVERIFY(!row.problem.isEmpty());
        QVERIFY(row.cells.value(0).size() <= CsvReader::kMaxRowCharacters);
    }

    // The limits a hostile row meets, at the bound and one past it: the
    // row of titles, so that no other problem comes first.
    void rowsAtTheirBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("cells");
        QTest::addColumn<qsizetype>("characters"); // of the first cell
        QTest::addColumn<QString>("problem");
        const qsizetype columns = CsvReader::kMaxColumns, characters = CsvReader::kMaxRowCharacters;
        // The messages are compared word for word, so a change to the reader's wording has to be
        // made here as well.
        const QString tooWide = QStringLiteral("本行超过 %1 个单元格，无法完整读取。").arg(columns);
        const QString tooLong = QStringLiteral("本行超过 %1 个字符，无法完整读取。").arg(characters);
        // With a limit of 3 this would be "a,a,a": one separator fewer than cells.
        QTest::newRow("as many cells as allowed") << QByteArray("a,").repeated(columns - 1) + "a\n" << columns
                                                  << qsizetype(1) << QString();
        // One cell past the limit is reported, and the cells up to the limit are kept.
        QTest::newRow("one cell more") << QByteArray("a,").repeated(columns) + "a\n" << columns << qsizetype(1) << tooWide;
        QTest::newRow("as many characters as allowed")
            << QByteArray(characters, 'x') + "\n" << qsizetype(1) << characters << QString();
        QTest::newRow("one character more")
            << QByteArray(characters + 1, 'x') + "\n" << qsizetype(1) << characters << tooLong;
        // The letters in the quotes and the y add up to exactly the limit. Counting the quotes or
        // the comma as well would put the row over it, so this shows that content alone is
        // measured.
        QTest::newRow("as many, quoted and in two cells")
            << "\"" + QByteArray(characters - 1, 'x') + "\",y\n" << qsizetype(2) << characters - 1 << QString();
    }
    void rowsAtTheirBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, cells);
        QFETCH(qsizetype, characters);
        QFETCH(QString, problem);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        CsvReader reader(&buffer, QStringLiteral("t.csv"));
        SheetRow row;
        QVERIFY(reader.next(row));
        QCOMPARE(row.problem, problem);
        QCOMPARE(row.cells.size(), cells);
        QCOMPARE(row.cells.first().size(), characters);
        // The part cut off must not turn up as a row of its own.
        QVERIFY(!reader.next(row));
    }

    void theExportReadsBackExactly()
    {
        // The values start with formula characters, plain and full width, with apostrophes that
        // could be taken for the guard, or with a tab or CR, and others need quoting. QString() is
        // null and comes back as an empty string, which compares equal.
        const QStringList awkward = {
            QStringLiteral("=1+1"), QStringLiteral("-5"), QStringLiteral("+86 123"), QStringLiteral("@a"),
            QStringLiteral("'"), QStringLiteral("''"), QStringLiteral("'=x"), QStringLiteral("'abc"),
            QStringLiteral("a,b"), QStringLiteral("他说\"好\""), QStringLiteral("一\r\n二\n三\r四"), QString(),
            QStringLiteral(" 前后空格 "), QStringLiteral("夜钓🎣"), QStringLiteral("湖北省/武汉\\/市"),
            QStringLiteral("\t=1"), QStringLiteral("\r=1"), QStringLiteral("\t"), QStringLiteral("＝1+1"),
            QStringLiteral("＋86"), QStringLiteral("－5"), QStringLiteral("＠a"), QStringLiteral("'＝x"),
        };
        // This list owns the title bytes. The line is built from views into it, so it has to stay
        // unchanged until that call is done.
        QList<QByteArray> titles;
        for (const SpotColumn &c : kSpotColumns)
            titles.append(QString::fromUtf16(c.title).toUtf8());
        titles.append(QStringLiteral("所属区域").toUtf8());
        QByteArray file = CsvText::kByteOrderMark + CsvText::line(QList<QByteArrayView>(titles.begin(), titles.end()));
        for (const QString &value : awkward) {
            // Every column holds the value, each row one of them.
            const QByteArray utf8 = ("x" + value).toUtf8();
            const QByteArray plain = value.toUtf8();
            // All cells share the bytes of "plain" without owning them. Both arrays live until the
            // line has been appended at the end of the pass.
            QList<QByteArrayView> cells(titles.size(), QByteArrayView(plain));
            cells[0] = utf8; // a name, so that no row is blank
            file += CsvText::line(cells);
        }

        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        CsvReader reader(&buffer, QStringLiteral("export.csv"));
        SheetRow row;
        QVERIFY(reader.next(row));
        const ColumnMapping mapping = ColumnMapping::fromTitles(row.cells);
        // The text columns must come first in kSpotColumns and in the order of ImportField, as the
        // column index is compared directly with the enum value.
        for (int c = 0; c < kSpotTextFieldCount; ++c)
            QCOMPARE(mapping.fieldOf(c), ImportField(c));
        QVERIFY(mapping.unmatchedColumns().isEmpty());
        for (const QString &value : awkward) {
            QVERIFY(reader.next(row));
            QCOMPARE(row.problem, QString());
            QCOMPARE(row.cells.size(), titles.size());
            // The first column has the x in front, so a value's leading character is put to the
            // test in the columns after it.
            QCOMPARE(row.cells[0], "x" + value);
            for (int c = 1; c < row.cells.size(); ++c)
                QCOMPARE(row.cells[c], value);
        }
        QVERIFY(!reader.next(row));
    }

    void cancellingStopsReading()
    {
        // 600,000 bytes, far more than one block, so plenty is left to read when the flag is set.
        QByteArray bytes;
        for (int i = 0; i < 100000; ++i)
            bytes += "a,b,c\n";
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The options hold the address of this flag, so it must live as long as the reader.
        std::atomic_bool cancel = false;
        SheetReadOptions options;
        options.cancel = &cancel;
        CsvReader reader(&buffer, QStringLiteral("t.csv"), options);
        SheetRow row;
        QVERIFY(reader.next(row));
        cancel = true;
        // Rows may still arrive after the flag is set. The test asks only that the exception comes
        // before the end of the file, whichever call throws it.
        QVERIFY_THROWS_EXCEPTION(StoppedOnRequest, while (reader.next(row)) {});
    }

    void filesThatCannotBeReadSaySo_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        // The length is given because the zero bytes would otherwise end the string. The literal
        // is in two parts because the letter a would be read as another digit of the hex escape.
        QTest::newRow("UTF-16") << "u16.csv" << QByteArray("\xFF\xFE" "a\0,\0b\0", 8) << "UTF-16";
        QTest::newRow("old Excel") << "old.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12) << ".xls";
        // The extension decides how the file is opened: readable CSV text under this name is an
        // error and is not read as CSV instead.
        QTest::newRow("not a workbook") << "fake.xlsx" << QByteArray("名称,地址\n") << "不是有效的 Excel 工作簿";
        QTest::newRow("not a workbook, named in capitals") << "FAKE.XLSX" << QByteArray("名称,地址\n") << "不是有效的 Excel 工作簿";
        QTest::newRow("missing") << "missing.csv" << QByteArray() << "文件不存在";
    }
    void filesThatCannotBeReadSaySo()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        // No bytes means that no file is created, which is the "missing" case. The inner scope
        // closes the file, so its content is written out before it is opened for reading.
        if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        try {
            // Opening and reading the first row share the try block, since the fault may show in
            // either of them.
            SheetReader::open(path)->next(*std::make_unique<SheetRow>());
            QFAIL("no error");
        } catch (const DatabaseError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("“%1”").arg(fileName)), qPrintable(error.message()));
            QVERIFY2(error.message().contains(says), qPrintable(error.message()));
        }
    }

    void readSheetHandsOnEveryRowWithProgress()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("会员钓场.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF名称\n");
        // With the titles as row 1, the file has 5001 rows, and row 3000 holds the number 2998.
        for (int i = 0; i < 5000; ++i)
            file.write(QByteArray::number(i) + "\n");
        file.close();
        qint64 last = 0;
        double progress = 0;
        const qint64 rows = readSheet(path, {}, [&](const SheetRow &row) {
            last = row.number;
            // Returning false stops the reading. Row 3000 has been handed over by then and is
            // included in the result.
            return row.number < 3000;
        }, [&](double fraction) { progress = fraction; });
        QCOMPARE(rows, 3000);
        QCOMPARE(last, 3000);
        // Reading stops before the end, yet progress must have been reported at least once by
        // then, as a fraction and not as a percentage.
        QVERIFY(progress > 0 && progress <= 1);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
