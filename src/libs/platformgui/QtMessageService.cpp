#include <platformgui/QtMessageService.h>

#include <platform/HelpService.h>
#include <platform/Platform.h>
#include <platformgui/HelpKey.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
void (*s_beforeExec)(QMessageBox*) = nullptr;

// The program's texts break lines with CR or CR LF; the box wants LF.
QString displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}
} // namespace

void QtMessageService::setBeforeExecHook(void (*hook)(QMessageBox*))
{
    s_beforeExec = hook;
}

int QtMessageService::exec(QMessageBox& box)
{
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    if (s_beforeExec) {
        s_beforeExec(&box);
    }
    return box.exec();
}

void QtMessageService::showMessage(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, displayText(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    exec(box);
}

bool QtMessageService::askYesNo(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return exec(box) != QMessageBox::No;
}

bool QtMessageService::askYesNoWithHelp(const QString& caption, const QString& text, const QString& helpFile,
                                        int context)
{
    QMessageBox box(QMessageBox::NoIcon, caption, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    QPushButton* help = box.addButton(QMessageBox::Help);
    // A box closes on any of its buttons; Help must open the topic and leave
    // the question standing, so it is taken off the box's own handling.
    help->disconnect();
    QObject::connect(help, &QPushButton::clicked, &box,
                     [helpFile, context] { Platform::help().showHelp(helpFile, context); });
    HelpKey::install(&box, [help] { help->click(); });
    return exec(box) != QMessageBox::No;
}
