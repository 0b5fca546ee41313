// settings.ini access: reading with the caller's defaults, and writes that change one key and
// leave every other line of the file as it was.
#include "store/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Bytes of a file the store did not write itself: comments starting with ";" and "#", a blank
// line, keys in two letter cases, padding around "=", a commented-out ";Beta=3" and a value that
// itself holds "=". Write tests compare the whole file against this text with one edit applied, so
// every line a write does not target must come back byte for byte.
const QByteArray Foreign = "; written by hand\n"
                           "[form]\n"
                           "Left=10\n"
                           "Top=20\n"
                           "\n"
                           "# other tools keep notes here\n"
                           "[Settings]\n"
                           "Zeta=1\n"
                           "  Alpha = 2  \n"
                           ";Beta=3\n"
                           "\n"
                           "[plugin.x]\n"
                           "path=/opt/x?a=b\n";

} // namespace

// Each slot works on settings.ini in its own temporary folder, and that file exists only once
// WriteFile or a TIniFile write has created it.
class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void writeChangesOneLine_data();
    void writeChangesOneLine();
    void writesInARow();
    void writeKeepsWindowsLineBreaks();
    void foreignLinesKeepTheirBytes_data();
    void foreignLinesKeepTheirBytes();
    void valueInAnotherEncoding();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readString_data();
    void readString();
    void writeFormats();
    void missingFileAndFolder();

private:
    // Resolves against the folder init made for the running test, so no test sees a file left
    // behind by another.
    QString Path() const { return FDir->filePath(QStringLiteral("settings.ini")); }
    // Writes the given bytes through QFile without text mode, so CR LF pairs, a byte-order mark
    // and bytes that are not valid UTF-8 reach the disk exactly as written in the test data.
    void WriteFile(const QByteArray& AContent);
    // Returns an empty array when the file cannot be opened, so a file that was never created
    // compares equal to empty content.
    QByteArray ReadFile() const;

    // Replaced in init before every test function and data row; destroying the previous
    // QTemporaryDir removes its folder together with the file in it.
    std::unique_ptr<QTemporaryDir> FDir;
};

// Qt Test calls init before each test function and again for each row of a data-driven one, so
// every row starts without settings.ini.
void TestIniFile::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestIniFile::WriteFile(const QByteArray& AContent) {
    QFile file(Path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(AContent);
}

QByteArray TestIniFile::ReadFile() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each expected value is Foreign with exactly one replace applied, so a write that touches any
// other byte fails the comparison; in the first row "Top=20" becomes "Top=25" in place.
void TestIniFile::writeChangesOneLine_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");

    QByteArray changed = Foreign;
    changed.replace("Top=20\n", "Top=25\n");
    QTest::newRow("existing key") << "form"
                                  << "Top"
                                  << "25" << changed;

    changed = Foreign;
    // Section and key match without regard to letter case, and the whole line is rewritten in the
    // caller's spelling: "  Alpha = 2  " becomes "alpha=7", dropping the padding.
    changed.replace("  Alpha = 2  \n", "alpha=7\n");
    QTest::newRow("key and section in another case") << "settings"
                                                     << "alpha"
                                                     << "7" << changed;

    changed = Foreign;
    // A new key goes straight after the last key line of its section, ahead of the blank line and
    // the "#" comment that lead into [Settings].
    changed.replace("Top=20\n", "Top=20\nWidth=300\n");
    QTest::newRow("new key after the section's last key") << "form"
                                                          << "Width"
                                                          << "300" << changed;

    changed = Foreign;
    // ";Beta=3" is a comment, not the key, so Beta=4 is added as a new line after Alpha, the last
    // real key, and the comment line stays below it.
    changed.replace("  Alpha = 2  \n", "  Alpha = 2  \nBeta=4\n");
    QTest::newRow("commented key is not the key") << "Settings"
                                                  << "Beta"
                                                  << "4" << changed;

    // A section that does not exist yet is appended at the end of the file after one blank line.
    QTest::newRow("new section at the end") << "ui"
                                            << "Splitter"
                                            << "240" << (Foreign + "\n[ui]\nSplitter=240\n");

    changed = Foreign;
    // An empty value is still written as "path=", and reading it back gives "" rather than the
    // default "default".
    changed.replace("path=/opt/x?a=b\n", "path=\n");
    QTest::newRow("empty value") << "plugin.x"
                                 << "path"
                                 << "" << changed;
}

// Reading through a second TIniFile shows the value came from the file and not from anything the
// writing instance kept.
void TestIniFile::writeChangesOneLine() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    WriteFile(Foreign);
    QVERIFY(TIniFile(Path()).WriteString(section, key, value));
    QCOMPARE(ReadFile(), expected);
    QCOMPARE(TIniFile(Path()).ReadString(section, key, QStringLiteral("default")), value);
}

// Starting without a file: the first write creates it, sections appear in the order first written
// with a blank line between them, a rewritten key keeps its place (Left stays above Top at -8),
// and bools are stored as 1 and 0.
void TestIniFile::writesInARow() {
    TIniFile ini(Path());
    QVERIFY(!ini.Exists());
    QVERIFY(ini.WriteInteger(QStringLiteral("form"), QStringLiteral("Left"), 5));
    QVERIFY(ini.WriteInteger(QStringLiteral("form"), QStringLiteral("Top"), 6));
    QVERIFY(ini.WriteBool(QStringLiteral("settings"), QStringLiteral("Record"), true));
    QVERIFY(ini.WriteInteger(QStringLiteral("form"), QStringLiteral("Left"), -8));
    QVERIFY(ini.WriteBool(QStringLiteral("settings"), QStringLiteral("Record"), false));
    QVERIFY(ini.Exists());
    QCOMPARE(ReadFile(), QByteArray("[form]\nLeft=-8\nTop=6\n\n[settings]\nRecord=0\n"));
}

void TestIniFile::writeKeepsWindowsLineBreaks() {
    // A file written on Windows keeps its byte-order mark and CR LF line ends.
    WriteFile("\xef\xbb\xbf; note\r\n[s]\r\nk=1\r\n\r\n[t]\r\nx=2\r\n");
    TIniFile ini(Path());
    // k=1 becomes k=5 with its CR LF kept, and the new y=6 added after x=2 also ends in CR LF,
    // matching the rest of the file.
    QVERIFY(ini.WriteInteger(QStringLiteral("s"), QStringLiteral("k"), 5));
    QVERIFY(ini.WriteInteger(QStringLiteral("t"), QStringLiteral("y"), 6));
    QCOMPARE(ReadFile(),
             QByteArray("\xef\xbb\xbf; note\r\n[s]\r\nk=5\r\n\r\n[t]\r\nx=2\r\ny=6\r\n"));
}

// Every row gets the same three writes from foreignLinesKeepTheirBytes, form/left=10, form/top=20
// and ui/SelectionCopyHintShown=1, so each expected file shows those changes and nothing else.
void TestIniFile::foreignLinesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // What the window layout writes at exit: one key of "ui", two of "form".
    QTest::newRow("Latin-1 value in another section")
        << QByteArray("[settings]\nSomeText=Gr\xFC\xDF"
                      "e\n[form]\nleft=1\n")
        << QByteArray("[settings]\nSomeText=Gr\xFC\xDF"
                      "e\n[form]\nleft=10\ntop=20\n\n"
                      "[ui]\nSelectionCopyHintShown=1\n");
    // The existing [ui] key changes from 0 to 1 in place, top=5 becomes top=20 and left=10 is
    // added after it with CR LF; the mark, the comment bytes and the line of stray bytes stay
    // untouched.
    QTest::newRow("byte-order mark, CR LF, stray bytes in a comment and a key")
        << QByteArray("\xEF\xBB\xBF; \xFF\xFE notes\r\n[ui]\r\nSelectionCopyHintShown=0\r\n"
                      "\xE9t\xE9=\x80\r\n\r\n[form]\r\ntop=5\r\n")
        << QByteArray("\xEF\xBB\xBF; \xFF\xFE notes\r\n[ui]\r\nSelectionCopyHintShown=1\r\n"
                      "\xE9t\xE9=\x80\r\n\r\n[form]\r\ntop=20\r\nleft=10\r\n");
    // Each existing line keeps its own ending, so top=20 still ends in LF, while every line added
    // here ends in CR LF.
    QTest::newRow("lines with LF kept beside lines with CR LF")
        << QByteArray("[a]\nx=1\r\n[form]\ntop=5\n")
        << QByteArray("[a]\nx=1\r\n[form]\ntop=20\nleft=10\r\n\r\n"
                      "[ui]\r\nSelectionCopyHintShown=1\r\n");
    // The last line has no line end; one is added before the [ui] section is appended, and top=20
    // goes into [form] ahead of [x].
    QTest::newRow("last line without its end")
        << QByteArray("[form]\r\nleft=3\r\n[x]\r\ny=\xA7")
        << QByteArray("[form]\r\nleft=10\r\ntop=20\r\n[x]\r\ny=\xA7\r\n\r\n"
                      "[ui]\r\nSelectionCopyHintShown=1\r\n");
    // A lone CR inside "note=a\rb" is not a line break, so that line stays whole; the final
    // "top=0" without a line end is rewritten as "top=20\n".
    QTest::newRow("a CR inside a line stays")
        << QByteArray("[x]\nnote=a\rb\n[form]\nleft=0\ntop=0")
        << QByteArray("[x]\nnote=a\rb\n[form]\nleft=10\ntop=20\n\n"
                      "[ui]\nSelectionCopyHintShown=1\n");
}

// After the three writes the file must match; repeating two of them with the same values must
// leave every byte as it was.
void TestIniFile::foreignLinesKeepTheirBytes() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    WriteFile(before);
    TIniFile ini(Path());
    QVERIFY(ini.WriteInteger(QStringLiteral("form"), QStringLiteral("left"), 10));
    QVERIFY(ini.WriteInteger(QStringLiteral("form"), QStringLiteral("top"), 20));
    QVERIFY(ini.WriteBool(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"), true));
    QCOMPARE(ReadFile(), after);
    // writing the same values again changes nothing
    QVERIFY(ini.WriteInteger(QStringLiteral("form"), QStringLiteral("left"), 10));
    QVERIFY(ini.WriteBool(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"), true));
    QCOMPARE(ReadFile(), after);
}

// The same word, stored once as Latin-1 bytes and once as UTF-8, must read back as the same string
// from both keys.
void TestIniFile::valueInAnotherEncoding() {
    WriteFile("[settings]\nLatin=Gr\xFC\xDF"
              "e\nUtf8=Gr\xC3\xBC\xC3\x9F"
              "e\n");
    TIniFile ini(Path());
    QCOMPARE(ini.ReadString(QStringLiteral("settings"), QStringLiteral("Latin"), QString()),
             QStringLiteral("Grüße"));
    QCOMPARE(ini.ReadString(QStringLiteral("settings"), QStringLiteral("Utf8"), QString()),
             QStringLiteral("Grüße"));
}

// Only a plain base-10 number that fits in a 32-bit int counts; hex, a fraction, a unit after the
// digits, 4294967296 and an empty value all give the default 99. The last row shows [s2] is a
// different section from [s], so only k=1 is found.
void TestIniFile::readInteger_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected"); // the default is 99

    QTest::newRow("decimal") << QByteArray("[s]\nk=42\n") << 42;
    QTest::newRow("negative") << QByteArray("[s]\nk=-7\n") << -7;
    QTest::newRow("spaces around") << QByteArray("[s]\n  k  =  13  \n") << 13;
    QTest::newRow("CR LF lines") << QByteArray("[s]\r\nk=5\r\n") << 5;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[s]\nk=6\n") << 6;
    QTest::newRow("missing file") << QByteArray() << 99;
    QTest::newRow("missing key") << QByteArray("[s]\nother=1\n") << 99;
    QTest::newRow("key in another section") << QByteArray("[t]\nk=1\n[s]\n") << 99;
    QTest::newRow("commented out") << QByteArray("[s]\n;k=1\n#k=2\n") << 99;
    QTest::newRow("empty value") << QByteArray("[s]\nk=\n") << 99;
    QTest::newRow("not a number") << QByteArray("[s]\nk=abc\n") << 99;
    QTest::newRow("number with a tail") << QByteArray("[s]\nk=12px\n") << 99;
    QTest::newRow("hexadecimal") << QByteArray("[s]\nk=0x10\n") << 99;
    QTest::newRow("decimal fraction") << QByteArray("[s]\nk=1.5\n") << 99;
    QTest::newRow("beyond 32 bits") << QByteArray("[s]\nk=4294967296\n") << 99;
    QTest::newRow("first of two sections") << QByteArray("[s]\nk=1\n[s2]\nk=2\n") << 1;
}

void TestIniFile::readInteger() {
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    // The "missing file" row has empty content, so nothing is written and the fresh folder from
    // init leaves the path absent.
    if (!content.isEmpty())
        WriteFile(content);
    QCOMPARE(TIniFile(Path()).ReadInteger(QStringLiteral("s"), QStringLiteral("k"), 99), expected);
}

// The value is read as an integer: any nonzero number is true, 0 is false, and text or an empty
// value is no number, so the caller's default decides; that is why the two default columns differ
// only in the last two rows.
void TestIniFile::readBool_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("byDefaultOff");
    QTest::addColumn<bool>("byDefaultOn");

    QTest::newRow("1") << QByteArray("1") << true << true;
    QTest::newRow("0") << QByteArray("0") << false << false;
    QTest::newRow("2 is on") << QByteArray("2") << true << true;
    QTest::newRow("-1 is on") << QByteArray("-1") << true << true;
    QTest::newRow("true is not a number") << QByteArray("true") << false << true;
    QTest::newRow("empty") << QByteArray("") << false << true;
}

void TestIniFile::readBool() {
    QFETCH(QByteArray, value);
    QFETCH(bool, byDefaultOff);
    QFETCH(bool, byDefaultOn);
    WriteFile("[settings]\nflag=" + value + "\n");
    TIniFile ini(Path());
    QCOMPARE(ini.ReadBool(QStringLiteral("settings"), QStringLiteral("flag"), false), byDefaultOff);
    QCOMPARE(ini.ReadBool(QStringLiteral("settings"), QStringLiteral("flag"), true), byDefaultOn);
}

void TestIniFile::readString_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Only the first "=" splits key from value, so "/opt/x?a=b" comes back whole.
    QTest::newRow("value with =") << "plugin.x"
                                  << "path"
                                  << "/opt/x?a=b";
    // Section and key names match in any case, and "  Alpha = 2  " is trimmed on both sides of "="
    // to give "2".
    QTest::newRow("trimmed value, any case") << "SETTINGS"
                                             << "ALPHA"
                                             << "2";
    QTest::newRow("commented key") << "Settings"
                                   << "Beta"
                                   << "default";
    QTest::newRow("missing section") << "ui"
                                     << "Left"
                                     << "default";
}

void TestIniFile::readString() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    WriteFile(Foreign);
    QCOMPARE(TIniFile(Path()).ReadString(section, key, QStringLiteral("default")), expected);
}

// Covers how each type is stored: bools as 1 and 0, the smallest int as its full decimal and back,
// and a non-ASCII string as UTF-8 bytes, so é becomes C3 A9.
void TestIniFile::writeFormats() {
    TIniFile ini(Path());
    QVERIFY(ini.WriteBool(QStringLiteral("s"), QStringLiteral("on"), true));
    QVERIFY(ini.WriteBool(QStringLiteral("s"), QStringLiteral("off"), false));
    // -2147483647 - 1 forms the smallest 32-bit int; the literal 2147483648 does not fit in int,
    // so negating it would give a wider type.
    QVERIFY(ini.WriteInteger(QStringLiteral("s"), QStringLiteral("big"), -2147483647 - 1));
    QVERIFY(
        ini.WriteString(QStringLiteral("s"), QStringLiteral("text"), QStringLiteral("caf\u00e9")));
    QCOMPARE(ReadFile(), QByteArray("[s]\non=1\noff=0\nbig=-2147483648\ntext=caf\xc3\xa9\n"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("big"), 0), -2147483647 - 1);
    QCOMPARE(ini.ReadString(QStringLiteral("s"), QStringLiteral("text"), QString()),
             QStringLiteral("caf\u00e9"));
}

// A path whose folders do not exist: reads give the caller's defaults, the write reports failure,
// and it creates neither the file nor the folders.
void TestIniFile::missingFileAndFolder() {
    TIniFile missing(FDir->filePath(QStringLiteral("no/such/folder/settings.ini")));
    QVERIFY(!missing.Exists());
    QCOMPARE(missing.ReadInteger(QStringLiteral("s"), QStringLiteral("k"), 3), 3);
    QCOMPARE(missing.ReadBool(QStringLiteral("s"), QStringLiteral("k"), true), true);
    QVERIFY(!missing.WriteInteger(QStringLiteral("s"), QStringLiteral("k"), 1));
    QVERIFY(!missing.Exists());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
