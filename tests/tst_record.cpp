/*
 * Checks the address record at byte level, from storing and reading a single field to the list
 * line built from a whole record, the key cut from that line and the deleted mark. The tests copy
 * raw bytes into the fields, a length byte followed by the characters, so they can also set up
 * damaged lengths that an ordinary store would not produce. Each slot takes its rows from the
 * _data function of the same name.
 */
#include "tests/support/TestSupport.h"

#include "platform/core/Ansi.h"
#include "src/AddressFields.h"
#include "src/core/IndirizzoRec.h"

#include <cstring>

// Needed before a record can be a column of test data; it has to stand at global scope, ahead of
// the first use.
Q_DECLARE_METATYPE(TIndirizzoRec)

// The record codec: the fields, the list line, its key and the deleted mark.
class RecordTest : public QObject {
    Q_OBJECT
private slots:
    void fieldStore_data();
    void fieldStore();
    void fieldRead_data();
    void fieldRead();
    void listLine_data();
    void listLine();
    void keyOfLine_data();
    void keyOfLine();
    void deletedMark_data();
    void deletedMark();
};

// Each value is six bytes: the length, then five characters. The literals are split after the
// length because a hex escape would otherwise swallow following letters such as A to E.
void RecordTest::fieldStore_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("shorter text keeps the bytes past it") << QByteArray("\x05"
                                                                        "ABCDE")
                                                          << "xy"
                                                          << QByteArray("\x02"
                                                                        "xyCDE");
    QTest::newRow("longer text is cut to the capacity") << QByteArray(6, '\0') << "1234567"
                                                        << QByteArray("\x05"
                                                                      "12345");
    // The size is given explicitly here, since the zero length byte would end the string at once.
    QTest::newRow("empty text sets only the length") << QByteArray("\x03"
                                                                   "abcde")
                                                     << ""
                                                     << QByteArray("\x00"
                                                                   "abcde",
                                                                   6);
    QTest::newRow("code page 1252") << QByteArray(6, '\0') << QString::fromUtf8("è€ß")
                                    << QByteArray("\x03\xe8\x80\xdf\x00\x00", 6);
    // A character that code page 1252 lacks becomes one question mark. The emoji takes two UTF-16
    // units but still gives a single one, so the stored length is 3.
    QTest::newRow("outside the code page")
        << QByteArray(6, '\0') << QString::fromUtf8("Ł\U0001F600x")
        << QByteArray("\x03??x\x00\x00", 6);
}

void RecordTest::fieldStore()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    ShortString<5> field;
    // Copies the whole field, so the row must supply at least six bytes and the field must hold
    // nothing but its length and characters.
    std::memcpy(&field, before.constData(), sizeof field);
    field.assign(text);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&field), sizeof field), after);
}

// A length byte above the capacity is read as the capacity: both 6 and 255 give all five
// characters, never bytes beyond the field.
void RecordTest::fieldRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("length in use") << QByteArray("\x03"
                                                 "abcde")
                                   << "abc";
    QTest::newRow("empty") << QByteArray("\x00"
                                         "abcde",
                                         6)
                           << "";
    QTest::newRow("length one above the capacity") << QByteArray("\x06"
                                                                 "abcde")
                                                   << "abcde";
    QTest::newRow("length 255") << QByteArray("\xff"
                                              "abcde")
                                << "abcde";
    QTest::newRow("code page 1252") << QByteArray("\x02\x80\xe0xyz") << QString::fromUtf8("€à");
}

void RecordTest::fieldRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    ShortString<5> field;
    std::memcpy(&field, bytes.constData(), sizeof field);
    QCOMPARE(field.text(), text);
}

void RecordTest::listLine_data()
{
    QTest::addColumn<TIndirizzoRec>("record");
    QTest::addColumn<QString>("line");
    // One blank follows the number and the separators of the eleven fields add 16, so an empty
    // record gives 17 blanks.
    QTest::newRow("all fields empty") << makeRecord("5", {}) << "5" + QString(17, u' ');
    QTest::newRow("full address")
        << makeRecord("12", {"Mario Rossi", "c/o Bianchi", "Via Roma 1", "00184", "Roma", "RM",
                             "Ditta", "Ufficio", "Corso Italia 2", "20121", "Milano"})
        << "12 Mario Rossi  c/o Bianchi  Via Roma 1  00184 Roma  RM Ditta Ufficio Corso Italia 2"
           "  20121  Milano";
    QTest::newRow("empty recipient second line")
        << makeRecord("0", {"Mario", "", "Via Roma"}) << "0 Mario    Via Roma" + QString(12, u' ');
    QTest::newRow("blanks inside fields kept")
        << makeRecord("3", {" Mario  Rossi ", "", "", "", "", "", "", "", "", "", " x "})
        << "3  Mario  Rossi " + QString(16, u' ') + " x ";
    QStringList full;
    QString expected = QStringLiteral("999999 ");
    // One separator for each address field, in field order, with none after the last. A field
    // added to the record needs an entry here too.
    const QString separators[] = {"  ", "  ", "  ", " ", "  ", " ", " ", " ", "  ", "  ", ""};
    int i = 0;
    for (const AddressField& field : addressFields()) {
        const QString text(static_cast<qsizetype>(field.record.capacity), QChar(u'A' + i));
        full << text;
        expected += text + separators[i++];
    }
    QTest::newRow("every field at capacity") << makeRecord("999999", full) << expected;
    TIndirizzoRec damaged = makeRecord("7", {"Mario"});
    // Both lengths exceed their fields and are cut to 6 and 40. The number then reads "7" plus the
    // five digits copied in below, and the name is "Mario" followed by 35 zero bytes, which the
    // line keeps.
    damaged.Numero.Length = 200;
    damaged.INTEST1.Length = 41;
    std::memcpy(damaged.Numero.Chars + 1, "12345", 5);
    QTest::newRow("length bytes above capacity")
        << damaged << "712345 Mario" + QString(35, QChar(0)) + QString(16, u' ');
}

void RecordTest::listLine()
{
    QFETCH(TIndirizzoRec, record);
    QFETCH(QString, line);
    ListLineBuffer buffer;
    // The leading colons are needed because the test slot has the same name and would hide the
    // function under test.
    const QString built = fromAnsi(::listLine(record, buffer));
    QCOMPARE(built, line);
    QVERIFY(built.size() <= 351);
}

// The key is the text before the first blank. Without a blank, or with one at the very start, it
// is empty.
void RecordTest::keyOfLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::newRow("number and text") << "12 Mario  Rossi"
                                     << "12";
    QTest::newRow("number and blanks only") << "7" + QString(17, u' ') << "7";
    QTest::newRow("no blank") << "12"
                              << "";
    QTest::newRow("leading blank") << " 12 Mario"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
}

void RecordTest::keyOfLine()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QCOMPARE(::keyOfLine(line), key);
}

// The mark is a length byte and one character. Only an asterisk counts, and only if the length is
// not zero; a length of 9 is treated as the capacity, so that record is still deleted.
void RecordTest::deletedMark_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("live") << QByteArray("\x01 ") << false;
    QTest::newRow("deleted") << QByteArray("\x01*") << true;
    QTest::newRow("empty mark") << QByteArray("\x00*", 2) << false;
    QTest::newRow("control character") << QByteArray("\x01\x09") << false;
    QTest::newRow("other character") << QByteArray("\x01x") << false;
    QTest::newRow("length above capacity") << QByteArray("\x09*") << true;
}

void RecordTest::deletedMark()
{
    QFETCH(QByteArray, mark);
    QFETCH(bool, deleted);
    TIndirizzoRec rec = makeRecord("1", addressOf(1));
    // Overwrites the length and the character together, which allows pairs such as a zero length
    // with an asterisk behind it.
    std::memcpy(&rec.Segno, mark.constData(), 2);
    QCOMPARE(isDeleted(rec), deleted);
}

PLICORA_TEST_MAIN(RecordTest)
#include "tst_record.moc"
