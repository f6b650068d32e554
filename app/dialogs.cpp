#include "app/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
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
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.setInformativeText(QStringLiteral("OK: go on. Cancel: end the program."));
    return box.exec() != QMessageBox::Cancel;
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

void RunHandler(const std::function<void()>& handler) {
    QString text;
    try {
        handler();
        return;
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    if (!ShowErrorReport(text)) EndProgramNow();
}

void RestoreStandardDialogs() {
    ShowMessageBox = ShowStandardMessageBox;
    ShowInputBox = ShowStandardInputBox;
    ShowErrorReport = ShowStandardErrorReport;
    ShowSaveDialog = ShowStandardSaveDialog;
    EndProgramNow = EndProgramStandard;
}
