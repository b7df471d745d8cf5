/*
 * Checks the logo from the chosen picture to the saved file: it is fitted to the viewer, written
 * as IMMAGINE.BMP, shown again at the next start and deleted on request. Two tests call the
 * scaling and the name check directly, while the others start the program in a ProgramRun and
 * press its buttons. What start-up is to find must be on disk before start(), and the answer of
 * the picture dialog is queued before the click that opens it. The results are read from the
 * recorded boxes, the viewer's picture and the bytes of the file.
 */
#include "tests/support/TestSupport.h"

#include "platform/Application.h"
#include "platform/ImageView.h"
#include "platform/Panel.h"
#include "platform/core/Bitmap.h"
#include "platform/core/Paths.h"
#include "src/MainU.h"
#include "src/core/Logo.h"
#include "ui_MainU.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {
const QString Saved = QStringLiteral("FILE IMMAGINE.BMP SALVATO");
const QString NotSaved = QStringLiteral("FILE IMMAGINE.BMP NON SALVATO");
const QString Deleted = QStringLiteral("Il file IMMAGINE.BMP \u00e8 stato cancellato");

// A picture whose every pixel tells where it stands, at the given pixel format.
Bitmap picture(int width, int height, int bits = 24)
{
    // With a colour table a pixel holds an index, here (x + 3y) % 256. At x 10, y 100 this is 310
    // % 256 = 54, which the table turns into the colour 54, 201, 27.
    if (bits == 8) {
        QImage image(width, height, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, 255 - i, i / 2));
        image.setColorTable(table);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, uint((x + 3 * y) % 256));
        return Bitmap(image, 8);
    }
    // Red and green give the position directly for sizes up to 256, and blue mixes both: x 20, y
    // 30 gives 20, 30 and 600 % 256 = 88. A pixel taken from the wrong place therefore shows.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return Bitmap(image, bits);
}

struct BmpHeader {
    int width;
    int height;
    int bits;
};

// Reads the fields from the raw bytes, so the saved file is checked without the program's own
// bitmap reader. Fewer than 54 bytes cannot hold both headers; the zeros returned then fail the
// comparison instead of reading past the end.
BmpHeader headerOf(const QByteArray& bmp)
{
    const auto le = [&](int at, int bytes) {
        quint32 value = 0;
        // The lowest byte is stored first, so the loop starts from the last one. For the bytes 2C
        // 01 00 00 the value goes 0, 0, 1 and then 1 * 256 + 44 = 300.
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | quint8(bmp[at + i]);
        return int(value);
    };
    return bmp.size() < 54 ? BmpHeader{0, 0, 0} : BmpHeader{le(18, 4), le(22, 4), le(28, 2)};
}

// Plain joining works because programDir() ends in a slash, as the comparisons with the current
// directory also rely on.
QString logoPath(ProgramRun& run)
{
    return run.programDir() + QStringLiteral("IMMAGINE.BMP");
}

// Lets the pending events run after the click, so its effects are in place before a test looks at
// them.
void click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// Keeps one kind of box in the order shown. A test can thus check an error and the absence of a
// message separately, and the picture dialog's own entry does not get in the way.
QStringList boxes(ProgramRun& run, ShownBox::Kind kind)
{
    QStringList texts;
    for (const ShownBox& box : run.dialogs().shown)
        if (box.kind == kind)
            texts << box.text;
    return texts;
}

// Salva said only that it could not create the logo file.
void verifySaveCouldNotCreate(ProgramRun& run)
{
    // A failed check returns from this helper only, so callers ask currentTestFailed() afterwards
    // before they go on.
    const QStringList errors = boxes(run, ShownBox::ErrorBox);
    QCOMPARE(errors.size(), 1);
    // Only the beginning is compared, since the system's reason follows it and may differ. The
    // full text is printed on failure.
    QVERIFY2(
        errors.front().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(logoPath(run))),
        qPrintable(errors.front()));
    QCOMPARE(boxes(run, ShownBox::Message), QStringList());
}

// A directory named like the logo with a file in it, made before the program starts.
class LogoDirectory {
public:
    // The members are initialised in the order of their declaration: the inner path needs path_,
    // and the directory must exist before the body writes the file into it.
    explicit LogoDirectory(ProgramRun& run)
        : path_(logoPath(run)), inside_(path_ + QStringLiteral("/inside.bmp")),
          content_(picture(20, 10).toBmp()), made_(QDir().mkpath(path_))
    {
        if (made_)
            run.writeFile(inside_, content_);
    }
    // A constructor cannot stop a test, so the test has to ask this before it relies on the
    // directory.
    bool made() const { return made_; }
    // It is still there, its file whole.
    void verifyKept() const
    {
        // Both checks are needed: the directory could have been replaced by a file, or kept but
        // emptied.
        QVERIFY(QFileInfo(path_).isDir());
        QCOMPARE(ProgramRun::readFile(inside_), content_);
    }

private:
    const QString path_;
    const QString inside_;
    const QByteArray content_;
    const bool made_;
};

// The conversion gives all pixels full opacity, so they compare equal to plain qRgb() values.
QImage grabPanel(ProgramRun& run)
{
    return run.main().ui->Panel1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

class LogoTest : public QObject {
    Q_OBJECT
private slots:
    void fitStretchesToTheGivenSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::newRow("200 x 100 shrinks") << 200 << 100 << 24;
        QTest::newRow("40 x 40 grows") << 40 << 40 << 24;
        QTest::newRow("256 colours") << 200 << 100 << 8;
        QTest::newRow("32 bpp") << 13 << 77 << 32;
    }
    void fitStretchesToTheGivenSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        const Bitmap source = picture(width, height, bits);
        Bitmap bitmap = source;
        // Changes its argument in place, hence the copy: source is still needed for the expected
        // pixels. The division rounds down, so with a width of 200 the target column 97 takes
        // source column 97 * 200 / 98 = 197, and with 40 it takes 39.
        AdattaBitmap(bitmap, 98, 50);
        QCOMPARE(bitmap.width(), 98);
        QCOMPARE(bitmap.height(), 50);
        // The result has 24 bits whether the source had 8, 24 or 32.
        QCOMPARE(bitmap.bitsPerPixel(), 24);
        // nearest neighbour, each axis by its own factor
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 98; ++x)
                QCOMPARE(bitmap.image().pixel(x, y),
                         source.image().pixel(x * width / 98, y * height / 50));
    }

    void nameTest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("passes");
        // The rows pin down a simple rule: ".bmp" in upper or lower case, anywhere in the whole
        // path. That lets through "logo.bmp.png" and even a directory name, while "firmabmp" fails
        // for want of the dot.
        QTest::newRow("lower") << "/home/u/firma.bmp" << true;
        QTest::newRow("mixed") << "/home/u/FIRMA.Bmp" << true;
        QTest::newRow("jpg") << "/home/u/firma.jpg" << false;
        QTest::newRow("inside the name") << "/home/u/logo.bmp.png" << true;
        QTest::newRow("in a directory") << "/home/u/x.bmpfiles/firma" << true;
        QTest::newRow("no dot") << "/home/u/firmabmp" << false;
    }
    void nameTest()
    {
        QFETCH(QString, name);
        QFETCH(bool, passes);
        QCOMPARE(IsBitmapName(name), passes);
    }

    void loadFitsTheViewerAndSaveWritesIt_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::newRow("200 x 100") << 200 << 100 << 24;
        QTest::newRow("40 x 40") << 40 << 40 << 24;
        QTest::newRow("256 colours") << 200 << 100 << 8;
    }
    void loadFitsTheViewerAndSaveWritesIt()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        ProgramRun run;
        // The capital letters also take the chosen name through the check that ignores case.
        const QString chosen = run.workDir() + QStringLiteral("firma.BMP");
        run.writeFile(chosen, picture(width, height, bits).toBmp());
        run.start();
        run.dialogs().clear();
        run.dialogs().pictures.push_back(chosen);

        click(run.main().ui->caricabtn);
        // The single entry is the picture dialog itself, so the loading brought no error and no
        // message.
        QCOMPARE(run.dialogs().shown.size(), size_t(1));
        const OpenPictureOptions& options = run.dialogs().shown.front().picture;
        QCOMPARE(options.initialDir, run.programDir());
        QCOMPARE(options.defaultExt, QStringLiteral("bmp"));
        QCOMPARE(options.filter, QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
        // A reference into this run's viewer, not a copy; it is used again after the restart
        // below.
        const Bitmap& shown = run.main().ui->Image2->picture();
        QCOMPARE(shown.width(), 98);
        QCOMPARE(shown.height(), 50);
        QCOMPARE(shown.bitsPerPixel(), 24);
        QVERIFY(!QFile::exists(logoPath(run))); // loading writes nothing

        run.dialogs().clear();
        click(run.main().ui->SalvaImm);
        QCOMPARE(run.dialogs().texts(), QStringList{Saved});
        const QByteArray saved = ProgramRun::readFile(logoPath(run));
        const BmpHeader header = headerOf(saved);
        QCOMPARE(header.width, 98);
        QCOMPARE(header.height, 50);
        QCOMPARE(header.bits, 24);
        // Saving leaves the program's directory as the current one. Qt gives that path without a
        // final slash, so one is added to compare.
        QCOMPARE(QDir::currentPath() + u'/', run.programDir());

        // restart: the saved logo fills the viewer exactly, as it was
        ProgramRun next;
        // A second run with the saved bytes stands for the restart. The first run stays alive
        // meanwhile, because shown still refers to its viewer.
        next.writeFile(logoPath(next), saved);
        next.start();
        QVERIFY(next.dialogs().shown.empty());
        QCOMPARE(next.main().ui->Image2->picture().image(), shown.image());
    }

    void chosenFileProblems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error"); // empty: ignored without a word
        const QByteArray bmp = picture(10, 10).toBmp();
        const QByteArray png =
            ProgramRun::readFile(QStringLiteral(PLICORA_FIXTURES "/bmp/hostile/png_renamed.bmp"));
        // The content is a good bitmap, so only the name can be the reason that it is ignored.
        QTest::newRow("not named .bmp") << "firma.jpg" << bmp << QString();
        // Passes the name check because ".bmp" stands inside the name, and is then refused for its
        // content.
        QTest::newRow("a PNG named .bmp.png")
            << "logo.bmp.png" << png << QStringLiteral("Bitmap image is not valid.");
        // The path and the system's reason are known only while the test runs, so the text keeps
        // its placeholders until then.
        QTest::newRow("does not exist")
            << "gone.bmp" << QByteArray() << QStringLiteral("Cannot open file \"%1\". %2.");
    }
    void chosenFileProblems()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        ProgramRun run;
        const QString chosen = run.workDir() + name;
        if (!content.isEmpty())
            run.writeFile(chosen, content);
        // An earlier logo puts a picture in the viewer, so a failed load that emptied or replaced
        // it would be noticed.
        run.writeFile(logoPath(run), picture(20, 10).toBmp());
        run.start();
        const QImage before = run.main().ui->Image2->picture().image();
        run.dialogs().clear();
        run.dialogs().pictures.push_back(chosen);

        click(run.main().ui->caricabtn);
        // Only the text with placeholders is filled in; the fixed error and the empty one stay as
        // they are.
        if (error.contains(u'%'))
            error = error.arg(chosen, qt_error_string(ENOENT));
        QCOMPARE(boxes(run, ShownBox::ErrorBox),
                 error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(boxes(run, ShownBox::Message), QStringList());
        QCOMPARE(run.main().ui->Image2->picture().image(), before);
    }

    void cancelChangesNothing()
    {
        ProgramRun run;
        run.writeFile(logoPath(run), picture(20, 10).toBmp());
        run.start();
        const QImage before = run.main().ui->Image2->picture().image();
        run.dialogs().clear();
        run.dialogs().pictures.push_back(QString());
        click(run.main().ui->caricabtn);
        // The dialog is the only thing recorded: cancelling leads to no further box.
        QCOMPARE(run.dialogs().shown.size(), size_t(1));
        QCOMPARE(run.dialogs().shown.front().kind, ShownBox::OpenPicture);
        QCOMPARE(run.main().ui->Image2->picture().image(), before);
    }

    void savedLogoShowsUnscaledAndSavesBackAtItsOwnSize()
    {
        ProgramRun run;
        // Larger than the 98 x 50 viewer and not 24-bit, so any fitting or change of format at
        // start-up would show in the size, the depth or the saved bytes.
        const QByteArray original = picture(300, 200, 8).toBmp();
        run.writeFile(logoPath(run), original);
        run.start();
        QVERIFY(run.dialogs().shown.empty());
        const Bitmap& shown = run.main().ui->Image2->picture();
        QCOMPARE(shown.width(), 300);
        QCOMPARE(shown.height(), 200);
        QCOMPARE(shown.bitsPerPixel(), 8);

        // With the old file gone, the bytes compared below must have been written by this save.
        QFile::remove(logoPath(run));
        click(run.main().ui->SalvaImm);
        QCOMPARE(run.dialogs().texts(), QStringList{Saved});
        QCOMPARE(ProgramRun::readFile(logoPath(run)), original);
    }

    void invalidSavedLogoIsReportedAndStartUpGoesOn()
    {
        ProgramRun run;
        run.writeFile(logoPath(run), "GIF89a");
        run.start();
        QCOMPARE(boxes(run, ShownBox::ErrorBox), QStringList{"Bitmap image is not valid."});
        QVERIFY(run.main().ui->Image2->picture().isEmpty());
        // The bad logo costs only the picture: the window still opens and the hint colour is set.
        QVERIFY(run.main().isVisible());
        QCOMPARE(Application::instance().hintColor(), QColor(255, 255, 0));
    }

    void saveWithEmptyViewerKeepsTheOlderFile()
    {
        ProgramRun run;
        run.start();
        const QByteArray older = picture(20, 10).toBmp();
        // Written after start-up on purpose: a logo found earlier would have been loaded, and the
        // viewer would not be empty.
        run.writeFile(logoPath(run), older);
        click(run.main().ui->SalvaImm);
        QCOMPARE(run.dialogs().texts(), QStringList{NotSaved});
        QCOMPARE(ProgramRun::readFile(logoPath(run)), older);
        QCOMPARE(QDir::currentPath() + u'/', run.programDir());
    }

    void deleteTwice()
    {
        ProgramRun run;
        run.writeFile(logoPath(run), picture(20, 10).toBmp());
        run.start();
        QVERIFY(!run.main().ui->Image2->picture().isEmpty());

        click(run.main().ui->cancimm);
        QCOMPARE(run.dialogs().texts(), QStringList{Deleted});
        QVERIFY(run.main().ui->Image2->picture().isEmpty());
        QVERIFY(!QFile::exists(logoPath(run)));
        QCOMPARE(QDir::currentPath() + u'/', run.programDir());

        // Clears the first deletion's message, so the second click is judged alone. With no file
        // left there is nothing to report.
        run.dialogs().clear();
        click(run.main().ui->cancimm);
        QVERIFY(run.dialogs().shown.empty());
    }

    // A directory named like the logo is no saved logo: start-up and Cancella leave it alone.
    void directoryNamedLikeTheLogoIsNoLogo_data()
    {
        QTest::addColumn<bool>("cancel"); // Cancella l'immagine after start-up
        QTest::newRow("start-up") << false;
        QTest::newRow("Cancella l'immagine") << true;
    }
    void directoryNamedLikeTheLogoIsNoLogo()
    {
        QFETCH(bool, cancel);
        ProgramRun run;
        // Must exist before start(), since start-up is the first thing that could mistake it for a
        // logo.
        const LogoDirectory directory(run);
        QVERIFY(directory.made());
        run.start();
        QCOMPARE(run.dialogs().texts(), QStringList());
        QVERIFY(run.main().ui->Image2->picture().isEmpty());

        if (cancel) {
            // Start-up left the viewer empty, so a picture is put in by hand; otherwise nothing
            // would show that Cancella clears it.
            run.main().ui->Image2->setPicture(picture(30, 20));
            click(run.main().ui->cancimm);
            // The viewer is emptied but no file was deleted, so the message about the deletion
            // does not appear.
            QCOMPARE(run.dialogs().texts(), QStringList());
            QVERIFY(run.main().ui->Image2->picture().isEmpty());
        }
        directory.verifyKept();
    }

    // Salva cannot write over a directory of the logo's name: the create error, and no message.
    void saveOverADirectoryFailsAndLeavesItAlone()
    {
        ProgramRun run;
        const LogoDirectory directory(run);
        QVERIFY(directory.made());
        run.start();
        const Bitmap shown = picture(30, 20);
        // Set directly, without the picture dialog, so it keeps its own size and the records hold
        // nothing but what the save shows.
        run.main().ui->Image2->setPicture(shown);
        run.dialogs().clear();

        click(run.main().ui->SalvaImm);
        verifySaveCouldNotCreate(run);
        if (QTest::currentTestFailed())
            return;
        // A failed save keeps the picture in the viewer, so the user can try again.
        QCOMPARE(run.main().ui->Image2->picture().image(), shown.image());
        directory.verifyKept();
    }

    void failedSaveLeavesTheOlderFileWhole()
    {
        if (geteuid() == 0)
            QSKIP("root ignores the read-only directory; scripts/test runs this as plicoratest");
        ProgramRun run;
        const QByteArray older = picture(20, 10).toBmp();
        run.writeFile(logoPath(run), older);
        run.start();
        run.dialogs().pictures.push_back(run.workDir() + QStringLiteral("new.bmp"));
        run.writeFile(run.workDir() + QStringLiteral("new.bmp"), picture(60, 60).toBmp());
        click(run.main().ui->caricabtn);
        // The width of 98 shows that the new picture was loaded and fitted, so the save really has
        // something different to write.
        QCOMPARE(run.main().ui->Image2->picture().width(), 98);

        // Only the directory loses its write permission; the older file keeps its own. The create
        // error expected below thus means that the save has to make a file in the directory and
        // does not just write into the older one.
        QFile::setPermissions(run.programDir(), QFile::ReadOwner | QFile::ExeOwner);
        run.dialogs().clear();
        click(run.main().ui->SalvaImm);
        // Given back before the checks, so an early return cannot leave the directory read-only.
        QFile::setPermissions(run.programDir(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        verifySaveCouldNotCreate(run);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ProgramRun::readFile(logoPath(run)), older);
    }

    void unreachableProgramDirectoryIsAnInOutError()
    {
        ProgramRun run;
        const QByteArray older = picture(20, 10).toBmp();
        run.writeFile(logoPath(run), older);
        run.start();
        // Changed only after a normal start, so the failure falls on the two buttons and not on
        // start-up.
        setProgramDirectoryForTesting(run.workDir() + QStringLiteral("gone"));
        const QString error = QStringLiteral("Invalid filename.");

        click(run.main().ui->SalvaImm);
        QCOMPARE(boxes(run, ShownBox::ErrorBox), QStringList{error});
        QCOMPARE(boxes(run, ShownBox::Message), QStringList());

        run.dialogs().clear();
        click(run.main().ui->cancimm);
        QCOMPARE(boxes(run, ShownBox::ErrorBox), QStringList{error});
        // Cancella empties the viewer even though it cannot reach the directory.
        QVERIFY(run.main().ui->Image2->picture().isEmpty());
        // The run's own path still leads to the original directory, whose logo neither button
        // touched.
        QCOMPARE(ProgramRun::readFile(logoPath(run)), older);
    }

    void viewerDrawsAtOwnSizeWithThePanelAround()
    {
        ProgramRun run;
        run.start();
        // The panel without a picture is the reference for the pixels outside the picture in the
        // comparisons below.
        const QImage empty = grabPanel(run);
        const QRect viewer = run.main().ui->Image2->geometry();
        QCOMPARE(viewer, QRect(6, 6, 98, 50));

        // Gives the first wrong pixel as text, or an empty string when all are right, so a failed
        // comparison names the place. Inside the rectangle the panel must be pure red, outside it
        // must look as it did when empty.
        const auto covered = [&](const QImage& panel, QRect picture) {
            for (int y = 0; y < panel.height(); ++y)
                for (int x = 0; x < panel.width(); ++x) {
                    const bool inside = picture.contains(x, y);
                    const QRgb expected = inside ? qRgb(255, 0, 0) : empty.pixel(x, y);
                    if (panel.pixel(x, y) != expected)
                        return QStringLiteral("pixel %1,%2").arg(x).arg(y);
                }
            return QString();
        };
        QImage red(50, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        run.main().ui->Image2->setPicture(Bitmap(red, 24));
        // Drawn from the viewer's corner without stretching: 50 x 20 covers columns 6 to 55 and
        // rows 6 to 25.
        QCOMPARE(covered(grabPanel(run), QRect(6, 6, 50, 20)), QString());

        // a 32-bit picture's alpha channel is not drawn through
        QImage clear(50, 20, QImage::Format_ARGB32);
        // Red with an alpha of 0. It has to cover the panel as solidly as the picture before;
        // blending would let the panel through.
        clear.fill(qRgba(255, 0, 0, 0));
        run.main().ui->Image2->setPicture(Bitmap(clear, 32));
        QCOMPARE(covered(grabPanel(run), QRect(6, 6, 50, 20)), QString());

        QImage large(300, 200, QImage::Format_RGB32);
        large.fill(Qt::red);
        run.main().ui->Image2->setPicture(Bitmap(large, 24));
        // A picture of 300 x 200 is cut off at the viewer's edge, so red ends at column 103 and
        // row 55.
        QCOMPARE(covered(grabPanel(run), viewer), QString());

        // the caption shows where no picture covers the panel
        bool silver = false;
        // One silver pixel in the empty panel is enough, because the exact shape of the letters
        // depends on the font.
        for (int y = 0; y < empty.height(); ++y)
            for (int x = 0; x < empty.width(); ++x)
                silver = silver || empty.pixel(x, y) == qRgb(192, 192, 192);
        QVERIFY(silver);
    }
};

PLICORA_TEST_MAIN(LogoTest)
#include "tst_logo.moc"
