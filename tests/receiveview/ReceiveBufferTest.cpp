// The receive view's text model: line breaks, wrapping, the bound, and column arithmetic.
#include <QRegularExpression>
#include <QTest>

#include "receiveview/CharStore.h"
#include "receiveview/ReceiveBuffer.h"
#include "receiveview/TextWidth.h"

using receiveview::CharStore;
using receiveview::ReceiveBuffer;

namespace {

QStringList rowTexts(const ReceiveBuffer& buffer) {
    QStringList rows;
    for (qint64 r = buffer.firstRow(); r < buffer.endRow(); ++r) {
        const ReceiveBuffer::Row row = buffer.row(r);
        rows << buffer.mid(row.begin, row.end);
    }
    return rows;
}

QString hexRun(int bytes, int seed) {
    QString out;
    for (int i = 0; i < bytes; ++i) {
        out += QString::asprintf("%02X ", (i * 37 + seed) & 0xFF);
    }
    return out;
}

}  // namespace

class ReceiveBufferTest : public QObject {
    Q_OBJECT

  private slots:
    void appends_data();
    void appends();
    void columnWidths_data();
    void columnWidths();
    void wrapping_data();
    void wrapping();
    void rewrapMatchesFreshLayout();
    void hexRowsHoldWholeBytes();
    void columnArithmetic();
    void boundKeepsTail_data();
    void boundKeepsTail();
    void floodOfEmptyLinesIsBounded();
    void lowerBoundTrimsAtOnce();
    void clearRestartsEmpty();
    void storeAcrossBlocks();
    void storeNarrowAndWide();
};

void ReceiveBufferTest::appends_data() {
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("lines");

    const QString longLine = hexRun(100000 / 3 + 1, 1).left(100000);
    QStringList longChunks;
    for (qsizetype i = 0; i < longLine.size(); i += 2047) {
        longChunks << longLine.mid(i, 2047);
    }

    QTest::newRow("one line") << QStringList{"abc"} << "abc" << qint64(1);
    QTest::newRow("empty") << QStringList{} << "" << qint64(1);
    QTest::newRow("lf") << QStringList{"a\nb\n"} << "a\nb\n" << qint64(3);
    QTest::newRow("crlf") << QStringList{"a\r\nb"} << "a\nb" << qint64(2);
    QTest::newRow("crlf split") << QStringList{"a\r", "\nb"} << "a\nb" << qint64(2);
    QTest::newRow("crlf split by empty") << QStringList{"a\r", "", "\nb"} << "a\nb" << qint64(2);
    QTest::newRow("lone cr") << QStringList{"a\rb"} << "a\nb" << qint64(2);
    QTest::newRow("lone cr at end") << QStringList{"a\r", "b"} << "a\nb" << qint64(2);
    QTest::newRow("cr cr lf") << QStringList{"a\r\r\nb"} << "a\n\nb" << qint64(3);
    QTest::newRow("lf cr") << QStringList{"a\n\rb"} << "a\n\nb" << qint64(3);
    QTest::newRow("controls kept")
        << QStringList{"a\tb\x1b[0m\x7f"} << "a\tb\x1b[0m\x7f" << qint64(1);
    QTest::newRow("chinese") << QStringList{"温度", "\r\n25"} << "温度\n25" << qint64(2);
    QTest::newRow("unbroken 100k") << longChunks << longLine << qint64(1);
}

void ReceiveBufferTest::appends() {
    QFETCH(QStringList, chunks);
    QFETCH(QString, text);
    QFETCH(qint64, lines);
    ReceiveBuffer buffer;
    for (const QString& chunk : chunks) {
        buffer.append(chunk);
    }
    QCOMPARE(buffer.text(), text);
    QCOMPARE(buffer.length(), text.size());
    QCOMPARE(buffer.lineCount(), lines);
}

void ReceiveBufferTest::columnWidths_data() {
    QTest::addColumn<uint>("ucs4");
    QTest::addColumn<int>("width");
    QTest::newRow("ascii") << uint('A') << 1;
    QTest::newRow("latin-1") << 0xE9u << 1;
    QTest::newRow("combining acute") << 0x301u << 0;
    QTest::newRow("cjk ideograph") << 0x6E29u << 2;
    QTest::newRow("hiragana") << 0x3042u << 2;
    QTest::newRow("hangul") << 0xAC00u << 2;
    QTest::newRow("ideographic space") << 0x3000u << 2;
    QTest::newRow("full-width A") << 0xFF21u << 2;
    QTest::newRow("half-width katakana") << 0xFF76u << 1;
    QTest::newRow("control picture") << 0x241Bu << 1;
    QTest::newRow("emoji") << 0x1F600u << 2;
    QTest::newRow("cjk ext B") << 0x20000u << 2;
}

void ReceiveBufferTest::columnWidths() {
    QFETCH(uint, ucs4);
    QFETCH(int, width);
    QCOMPARE(receiveview::columnWidth(ucs4), width);
}

void ReceiveBufferTest::wrapping_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("empty") << 10 << QStringList{} << QStringList{""};
    QTest::newRow("exactly full") << 4 << QStringList{"abcd"} << QStringList{"abcd"};
    QTest::newRow("one over") << 4 << QStringList{"abcde"} << QStringList{"abcd", "e"};
    QTest::newRow("trailing break") << 4 << QStringList{"abcd\n"} << QStringList{"abcd", ""};
    QTest::newRow("lines") << 3 << QStringList{"ab\ncdefg"} << QStringList{"ab", "cde", "fg"};
    QTest::newRow("cjk fills") << 4 << QStringList{"温度温度"} << QStringList{"温度", "温度"};
    QTest::newRow("cjk after odd") << 4 << QStringList{"a温度"} << QStringList{"a温", "度"};
    QTest::newRow("cjk across appends")
        << 5 << QStringList{"abcdefg", "温度"} << QStringList{"abcde", "fg温", "度"};
    QTest::newRow("narrow after cjk")
        << 4 << QStringList{"温", "abcdef"} << QStringList{"温ab", "cdef"};
    QTest::newRow("emoji pair stays whole")
        << 3 << QStringList{"a" + QString::fromUcs4(U"\U0001F600") + "b"}
        << QStringList{"a" + QString::fromUcs4(U"\U0001F600"), "b"};
    QTest::newRow("combining mark stays")
        << 2 << QStringList{"ae\u0301b"} << QStringList{"ae\u0301", "b"};
    QTest::newRow("wide wider than row") << 1 << QStringList{"温a"} << QStringList{"温", "a"};
    // Words: a row ends after its last space, and spaces at the edge stay with it.
    QTest::newRow("hex never splits a byte")
        << 4 << QStringList{"AA 55 05 "} << QStringList{"AA ", "55 ", "05 "};
    QTest::newRow("hex space at the edge")
        << 8 << QStringList{"AA 55 05 01 02 "} << QStringList{"AA 55 05 ", "01 02 "};
    QTest::newRow("hex one short")
        << 7 << QStringList{"AA 55 05 01 02 "} << QStringList{"AA 55 ", "05 01 ", "02 "};
    QTest::newRow("words") << 10 << QStringList{"the quick brown fox"}
                           << QStringList{"the quick ", "brown fox"};
    QTest::newRow("a word wider than the row is cut")
        << 4 << QStringList{"abcdefghij k"} << QStringList{"abcd", "efgh", "ij k"};
    QTest::newRow("a run of spaces at the edge")
        << 3 << QStringList{"ab     cd"} << QStringList{"ab     ", "cd"};
    QTest::newRow("spaces at the edge across appends")
        << 3 << QStringList{"abc", " ", "  ", "d"} << QStringList{"abc   ", "d"};
    QTest::newRow("the word moves on across appends")
        << 5 << QStringList{"ab c", "def"} << QStringList{"ab ", "cdef"};
    QTest::newRow("cjk after a space") << 4 << QStringList{"温 度数"} << QStringList{"温 ", "度数"};
    QTest::newRow("cjk arrives in a row of words")
        << 6 << QStringList{"ab cd", "温度"} << QStringList{"ab ", "cd温度"};
}

void ReceiveBufferTest::wrapping() {
    QFETCH(int, columns);
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, rows);
    ReceiveBuffer buffer;
    buffer.setColumns(columns);
    for (const QString& chunk : chunks) {
        buffer.append(chunk);
    }
    QCOMPARE(rowTexts(buffer), rows);
    QCOMPARE(buffer.rowCount(), rows.size());
}

void ReceiveBufferTest::rewrapMatchesFreshLayout() {
    const QString text = "温度 25.3℃\n" + hexRun(300, 7) + "\n数据" + hexRun(40, 3) + "测量值";
    ReceiveBuffer grown;
    grown.setColumns(17);
    for (qsizetype i = 0; i < text.size(); i += 13) {
        grown.append(text.mid(i, 13));
    }
    for (int columns : {1, 7, 33, 80}) {
        grown.setColumns(columns);
        ReceiveBuffer fresh;
        fresh.setColumns(columns);
        fresh.append(text);
        QCOMPARE(rowTexts(grown), rowTexts(fresh));
        QCOMPARE(grown.rowCount(), fresh.rowCount());
    }
}

// For every width that holds a byte, a row of hexadecimal text holds whole bytes, as many as
// fit with the space after the last hanging past the edge: (columns + 1) / 3 of them. Appended
// in pieces that split bytes, and laid out again, the rows are the same.
void ReceiveBufferTest::hexRowsHoldWholeBytes() {
    const QString text = hexRun(200, 11);
    const QRegularExpression whole(QStringLiteral("^([0-9A-F]{2} )+$"));
    for (int columns = 2; columns <= 40; ++columns) {
        ReceiveBuffer buffer;
        buffer.setColumns(columns);
        for (qsizetype i = 0; i < text.size(); i += 7) {
            buffer.append(text.mid(i, 7));
        }
        const QStringList rows = rowTexts(buffer);
        const int perRow = (columns + 1) / 3;
        QCOMPARE(rows.size(), (200 + perRow - 1) / perRow);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QVERIFY2(whole.match(rows[r]).hasMatch(), qPrintable(rows[r]));
            if (r + 1 < rows.size()) {
                QCOMPARE(rows[r].size(), perRow * 3);
            }
        }
        ReceiveBuffer fresh;
        fresh.setColumns(columns + 5);
        fresh.append(text);
        fresh.setColumns(columns);
        QCOMPARE(rowTexts(fresh), rows);
    }
}

void ReceiveBufferTest::columnArithmetic() {
    ReceiveBuffer buffer;
    buffer.setColumns(6);
    buffer.append("ab\na温度b");  // rows: "ab", "a温度b" (1+2+2+1 = 6 columns)
    const qint64 second = buffer.firstRow() + 1;
    const qint64 lineStart = buffer.beginPos() + 3;
    QCOMPARE(buffer.rowOfPosition(lineStart + 2), second);
    QCOMPARE(buffer.columnOfPosition(lineStart + 2), 3);            // before 度: a + 温
    QCOMPARE(buffer.columnOfPosition(lineStart + 4), 6);            // the line's end
    QCOMPARE(buffer.positionAtColumn(second, 1.9), lineStart + 1);  // left half of 温
    QCOMPARE(buffer.positionAtColumn(second, 2.1), lineStart + 2);  // right half of 温
    QCOMPARE(buffer.positionAtColumn(second, 40), lineStart + 4);
    QCOMPARE(buffer.positionAtColumn(buffer.firstRow(), 0.4), buffer.beginPos());
}

void ReceiveBufferTest::boundKeepsTail_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("wholeLines");

    QString lines;
    for (int i = 0; lines.size() < 3 * 1000; ++i) {
        lines += QString::asprintf("line %05d: 12.345 V\r\n", i);
    }
    QTest::newRow("lines") << lines << true;
    QTest::newRow("unbroken hex") << hexRun(1000, 5) << false;
    QTest::newRow("unbroken cjk") << QString(3000, QChar(0x6E29)) << false;
}

void ReceiveBufferTest::boundKeepsTail() {
    QFETCH(QString, input);
    QFETCH(bool, wholeLines);
    constexpr qint64 kBound = 1000;
    ReceiveBuffer buffer;
    buffer.setMaxChars(kBound);
    buffer.setColumns(30);
    QString all;
    for (qsizetype i = 0; i < input.size(); i += 97) {
        buffer.append(input.mid(i, 97));
        all += input.mid(i, 97);
        QVERIFY(buffer.length() <= kBound);
    }
    all.replace("\r\n", "\n");
    const QString kept = buffer.text();
    QVERIFY(kept.size() > kBound * 3 / 4);
    QVERIFY(all.endsWith(kept));
    if (wholeLines) {
        QVERIFY(kept.startsWith("line "));
    }
    // The front is cut in whole rows, so what remains wraps as if it had been appended alone.
    ReceiveBuffer fresh;
    fresh.setColumns(30);
    fresh.append(kept);
    QCOMPARE(rowTexts(buffer), rowTexts(fresh));
}

void ReceiveBufferTest::floodOfEmptyLinesIsBounded() {
    ReceiveBuffer buffer;
    buffer.setMaxChars(1600);
    for (int i = 0; i < 100; ++i) {
        buffer.append(QString(100, u'\n'));
    }
    QCOMPARE(buffer.lineCount(), 1600 / ReceiveBuffer::kMinCharsPerLine);  // 200
    QCOMPARE(buffer.rowCount(), buffer.lineCount());
}

void ReceiveBufferTest::lowerBoundTrimsAtOnce() {
    ReceiveBuffer buffer;
    buffer.append("first line\nsecond line\nthird");
    buffer.setMaxChars(12);
    QCOMPARE(buffer.text(), "third");
    buffer.setMaxChars(3);
    QCOMPARE(buffer.text(), "");  // a row of "third" is 80 columns: the whole row goes
    QCOMPARE(buffer.lineCount(), 1);
}

void ReceiveBufferTest::clearRestartsEmpty() {
    ReceiveBuffer buffer;
    buffer.setColumns(3);
    buffer.append("abcdefg\r");
    buffer.clear();
    buffer.append("\nxy");  // the "\r" before clear() has no say any more
    QCOMPARE(buffer.text(), "\nxy");
    QCOMPARE(rowTexts(buffer), (QStringList{"", "xy"}));
}

// The store under the buffer, past several of its 1 Mi unit wide blocks: chunks of a prime size
// straddle each block boundary at a new offset while the front is dropped in other amounts.
// Every unit is a function of its absolute position, so any misplaced copy shows.
void ReceiveBufferTest::storeAcrossBlocks() {
    const auto unit = [](qint64 pos) { return QChar(char16_t(0x20 + pos % 40009)); };
    CharStore store;
    QString chunk(65521, QChar());
    qint64 written = 0;
    while (written < 3 * CharStore::kWideUnits + 1000) {
        for (qsizetype k = 0; k < chunk.size(); ++k)
            chunk[k] = unit(written + k);
        store.append(chunk.constData(), chunk.size());
        written += chunk.size();
        if (store.size() > 2 * CharStore::kWideUnits)
            store.dropFront(store.size() - 2 * CharStore::kWideUnits + 40009);
    }
    QCOMPARE(store.end(), written);
    QVERIFY(store.size() < 2 * CharStore::kWideUnits);
    for (qint64 edge = CharStore::kWideUnits; edge < written; edge += CharStore::kWideUnits) {
        for (const qint64 pos : {edge - 1, edge}) {
            if (pos >= store.begin())
                QCOMPARE(store.at(pos), unit(pos));
        }
    }
    const qint64 from = store.end() - CharStore::kWideUnits - 17;
    const QString span = store.mid(from, store.end());
    QCOMPARE(span.size(), store.end() - from);
    for (qsizetype k = 0; k < span.size(); k += 4099)
        QCOMPARE(span[k], unit(from + k));
    QCOMPARE(span.back(), unit(store.end() - 1));
}

// Latin-1 runs and wider units in one store. A narrow block fills to 2 Mi units; one that meets
// a wide unit early is widened in place, one that meets it late is closed where it stands. Every
// unit is a function of its absolute position, so a misplaced or badly widened copy shows.
void ReceiveBufferTest::storeNarrowAndWide() {
    constexpr qint64 M = CharStore::kWideUnits;
    const auto wide = [](qint64 p) {
        return (p >= 2 * M + 1000 && p < 2 * M + 1010) || (p >= 4 * M + M / 2 && p < 5 * M);
    };
    // Latin-1 up to U+00FF; the wide units start at U+0100 and reach past U+8000, where a
    // unit read as a signed number turns negative.
    const auto unit = [&](qint64 p) {
        if (!wide(p))
            return QChar(char16_t(0x20 + p % 224));
        return QChar(char16_t(p < 3 * M ? 0x100 + p % 7 : 0x8000 + p % 0x7000));
    };
    const auto expected = [&](qint64 from, qint64 to) {
        QString s(to - from, QChar());
        for (qint64 p = from; p < to; ++p)
            s[p - from] = unit(p);
        return s;
    };
    CharStore store;
    const qint64 total = 6 * M;
    for (qint64 written = 0; written < total;) {
        const qint64 n = std::min<qint64>(65521, total - written);
        const QString chunk = expected(written, written + n);
        store.append(chunk.constData(), chunk.size());
        written += n;
    }
    // [0, 2M) narrow and full; [2M, 3M) widened after 1000 units; [3M, 4.5M) narrow, closed;
    // [4.5M, 5.5M) wide; [5.5M, 6M) narrow. Wide throughout, the same units took six blocks.
    QCOMPARE(store.blockCount(), 5);
    QCOMPARE(store.size(), total);
    QVERIFY(store.mid(0, total) == expected(0, total));
    for (const qint64 p : {2 * M - 1, 2 * M, 2 * M + 999, 2 * M + 1000, 2 * M + 1010, 3 * M,
                           4 * M + M / 2 - 1, 4 * M + M / 2, 5 * M + M / 2, total - 1})
        QCOMPARE(store.at(p), unit(p));

    store.dropFront(2 * M + 500);
    QCOMPARE(store.blockCount(), 4);
    QVERIFY(store.mid(0, total) == expected(2 * M + 500, total));
    QCOMPARE(store.at(store.begin()), unit(2 * M + 500));

    // A block widened after its front was dropped keeps the units still live.
    CharStore small;
    const QString latin(100, QLatin1Char('a'));
    small.append(latin.constData(), latin.size());
    small.dropFront(60);
    const QChar han(char16_t(0x4E2D));
    small.append(&han, 1);
    QCOMPARE(small.blockCount(), 1);
    QCOMPARE(small.mid(small.begin(), small.end()), QString(40, QLatin1Char('a')) + han);
    small.clear();
    QCOMPARE(small.blockCount(), 0);
    small.append(latin.constData(), 3);
    QCOMPARE(small.mid(small.begin(), small.end()), QStringLiteral("aaa"));

    // Whole groups of one wide unit after a Latin-1 group: each must be seen as wide, whichever
    // bits of its high byte it sets.
    for (const char16_t probe : {u'\u0100', u'\u01FF', u'\u8000', u'\u80FF', u'\uFFFF'}) {
        const QString text = QString(16, QLatin1Char('b')) + QString(16, QChar(probe)) + u'c';
        CharStore store;
        store.append(text.constData(), text.size());
        QCOMPARE(store.mid(store.begin(), store.end()), text);
    }
}

QTEST_APPLESS_MAIN(ReceiveBufferTest)
#include "ReceiveBufferTest.moc"
