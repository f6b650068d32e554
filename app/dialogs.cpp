#include "app/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <cstdlib>
#include <exception>

#include "device/board_link.h"

MessageBoxFunction ShowMessageBox = ShowStandardMessageBox;
InputBoxFunction ShowInputBox = ShowStandardInputBox;
ErrorReportFunction ShowErrorReport = ShowStandardErrorReport;
SaveDialogFunction ShowSaveDialog = ShowStandardSaveDialog;
std::function<void()> EndProgramNow = EndProgramStandard;

namespace {

QString WithLineFeeds(QString text) { return text.replace(QChar('\r'), QChar('\n')); }

}  // namespace

void ShowStandardMessageBox(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, WithLineFeeds(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

QString ShowStandardInputBox(const QString& caption, const QString& prompt, const QString& text) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(text);
    return box.exec() == QDialog::Accepted ? box.textValue() : text;
}

bool ShowStandardErrorReport(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* const ok = box.addButton(QMessageBox::Ok);
    QPushButton* const cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    // Cancel ends the program at once and loses a series not yet saved, so
    // Esc and the close box, easily hit by mistake, go on as OK does.
    box.setEscapeButton(ok);
    box.setInformativeText(QStringLiteral("OK: go on. Cancel: end the program."));
    box.exec();
    return box.clickedButton() != cancel;
}

std::optional<QString> ShowStandardSaveDialog(const SaveDialogSettings& settings) {
    QFileDialog box(QApplication::activeWindow());
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    if (!settings.title.isEmpty()) box.setWindowTitle(settings.title);
    if (!settings.filter.isEmpty()) box.setNameFilter(settings.filter);
    box.setDefaultSuffix(settings.defaultSuffix);
    box.setDirectory(settings.initialDir.isEmpty() ? QDir::homePath() : settings.initialDir);
    box.selectFile(settings.fileName);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
    return box.selectedFiles().constFirst();
}

std::optional<QString> ChooseSaveFile(SaveDialogSettings& dialog) {
    dialog.fileName.clear();
    std::optional<QString> path = ShowSaveDialog(dialog);
    if (!path) return std::nullopt;
    dialog.fileName = *path;
    dialog.initialDir = QFileInfo(*path).absolutePath();
    return path;
}

void EndProgramStandard() {
    // Let the device and its lock go; everything else ends with the process.
    ReleaseSerialPort();
    std::_Exit(EXIT_FAILURE);
}

namespace {

bool ReportOpen = false;

}  // namespace

void RunHandler(const std::function<void()>& handler, const std::function<void()>& handlerDone) {
    QString text;
    try {
        handler();
        return;
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    // The report's event loop keeps the timers running, that of the failed
    // handler too, and a fault that comes back every tick would stack up one
    // more report per tick. The open report already tells of a fault; a
    // further one goes unreported.
    if (ReportOpen) return;
    ReportOpen = true;
    const auto closed = qScopeGuard([] { ReportOpen = false; });
    if (handlerDone) handlerDone();
    if (!ShowErrorReport(text)) EndProgramNow();
}

void RestoreStandardDialogs() {
    ShowMessageBox = ShowStandardMessageBox;
    ShowInputBox = ShowStandardInputBox;
    ShowErrorReport = ShowStandardErrorReport;
    ShowSaveDialog = ShowStandardSaveDialog;
    EndProgramNow = EndProgramStandard;
}
