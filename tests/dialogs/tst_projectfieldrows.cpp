/*
 * Checks that the create and the edit project dialogs carry the same nine widgets with the same
 * place, text, tool-tip and font. The data slot writes each widget's row twice, once for each
 * dialog, which gives 18 rows. The test slot builds the dialog a row names, finds the widget by
 * its object name and compares it. A change to a shared field therefore has to hold in both
 * dialogs, except for the description's tool-tip.
 */
#include "TestEnvironment.h"
#include <designkit/DesignFonts.h>
#include <designkit/Twips.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/EditProjectDialog.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

// The fields the create and the edit dialog share, built in one place: one
// table for both, with the one text that differs.
class TestProjectFieldRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sharedFields_data();
    void sharedFields();
};

// Geometry is relative to the parent named in the row, so descriptionBox is measured from the
// corner of descriptionFrame and not from the dialog's.
void TestProjectFieldRows::sharedFields_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent"); // "" for the dialog itself
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<qreal>("points"); // 0: the design names no font
    using Twips::rect;
    for (const QString& dialog :
         {QStringLiteral("CreateProjectDialog"), QStringLiteral("EditProjectDialog")}) {
        // Starts a row called, for instance, "CreateProjectDialog/nameBox" and fills the first two
        // columns; the caller must add the other six in column order. The return type is written
        // out because a deduced one would drop the reference and ask for a copy.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(dialog + QLatin1Char('/') + QLatin1String(name)))
                   << dialog << QString::fromLatin1(name);
        };
        row("nameLabel") << "QLabel"
                         << ""
                         << "Название проекта"
                         << "" << rect(120, 240, 3015, 375) << 7.8;
        // The last value is written 0.0 because Qt Test checks each value against its column's
        // type, and a plain 0 would be an int in a qreal column.
        row("nameBox") << "QLineEdit"
                       << ""
                       << ""
                       << "Имя нового бизнес плана" << rect(3360, 120, 3255, 375) << 0.0;
        row("creatorLabel") << "QLabel"
                            << ""
                            << "Имя разработчика проекта"
                            << "" << rect(120, 720, 3015, 375) << 7.8;
        row("creatorBox") << "QLineEdit"
                          << ""
                          << ""
                          << "Введите имя разработчика проекта" << rect(3360, 600, 3255, 375) << 0.0;
        row("initiatorLabel") << "QLabel"
                              << ""
                              << "Имя инициатора проекта"
                              << "" << rect(120, 1200, 3015, 375) << 7.8;
        row("initiatorBox") << "QLineEdit"
                            << ""
                            << ""
                            << "Имя заказчика проекта" << rect(3360, 1080, 3255, 375) << 0.0;
        row("descriptionFrame") << "QGroupBox"
                                << ""
                                << "ОПИСАНИЕ ПРОЕКТА"
                                << "" << rect(120, 1680, 4215, 2895) << 9.6;
        // The two designs spell the description's tool-tip differently.
        row("descriptionBox") << "QPlainTextEdit"
                              << "descriptionFrame"
                              << ""
                              << (dialog == QLatin1String("CreateProjectDialog") ? "Краткое описание проекта"
                                                                                 : "Каткое описание проекта")
                              << rect(120, 240, 3975, 2535) << 0.0;
        row("sidePicture") << "QLabel"
                           << ""
                           << ""
                           << "" << rect(4440, 1800, 2175, 2775) << 0.0;
    }
}

// Checks each widget in full, but the text only for labels and group boxes; for the edit fields
// that column is not compared.
void TestProjectFieldRows::sharedFields()
{
    QFETCH(QString, dialog);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QRect, geometry);
    QFETCH(qreal, points);
    TestEnvironment env;
    // Held as QWidget so that one variable serves both dialogs. It is declared after the
    // environment and so destroyed before it.
    std::unique_ptr<QWidget> form;
    if (dialog == QLatin1String("CreateProjectDialog")) {
        form = std::make_unique<CreateProjectDialog>();
    } else {
        form = std::make_unique<EditProjectDialog>();
    }
    QWidget* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget);
    // inherits() also accepts a subclass of the named kind, and on failure the actual class name
    // is printed.
    QVERIFY2(widget->inherits(kind.toLatin1().constData()), widget->metaObject()->className());
    // An empty parent column means the dialog itself, which is then compared by its own object
    // name.
    QCOMPARE(widget->parentWidget()->objectName(), parent.isEmpty() ? form->objectName() : parent);
    QCOMPARE(widget->toolTip(), toolTip);
    QCOMPARE(widget->geometry(), geometry);
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        shown = label->text();
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        shown = frame->title();
        QCOMPARE(frame->palette().color(QPalette::WindowText), QColor(128, 64, 64));
    }
    // The picture is a QLabel as well, so it is singled out by name before the text comparison; it
    // needs an image scaled to the label and a box frame.
    if (name == QLatin1String("sidePicture")) {
        auto* picture = static_cast<QLabel*>(widget);
        QVERIFY(!picture->pixmap().isNull());
        QVERIFY(picture->hasScaledContents());
        QCOMPARE(picture->frameShape(), QFrame::Box);
    } else if (qobject_cast<QLabel*>(widget) || qobject_cast<QGroupBox*>(widget)) {
        QCOMPARE(shown, text);
    }
    // A row with a size also demands a bold font of the design's family; 0 skips all three font
    // checks.
    if (points > 0) {
        QCOMPARE(widget->font().family(), DesignFonts::msSansSerif(points, true).family());
        QCOMPARE(widget->font().pointSizeF(), points);
        QVERIFY(widget->font().bold());
    }
}

// Supplies main and the QApplication that must exist before either dialog is built.
QTEST_MAIN(TestProjectFieldRows)
#include "tst_projectfieldrows.moc"
