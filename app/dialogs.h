#pragma once

#include <QString>
#include <functional>
#include <optional>

// The program's modal boxes, each behind a replaceable function so that tests
// can answer them.

// A box with one OK button and no icon. Line breaks in the text are single
// carriage returns.
using MessageBoxFunction = std::function<void(const QString& text, const QString& caption)>;
extern MessageBoxFunction ShowMessageBox;
void ShowStandardMessageBox(const QString& text, const QString& caption);

// A modal box asking for a text: the edited text after OK, the default text
// after Cancel or when the box is closed.
using InputBoxFunction =
    std::function<QString(const QString& caption, const QString& prompt, const QString& text)>;
extern InputBoxFunction ShowInputBox;
QString ShowStandardInputBox(const QString& caption, const QString& prompt, const QString& text);

// The report of an error that no handler caught: false for a click on Cancel
// (end the program), true for OK, Esc or the close box (go on).
using ErrorReportFunction = std::function<bool(const QString& text)>;
extern ErrorReportFunction ShowErrorReport;
bool ShowStandardErrorReport(const QString& text);

// Ends the program at once, after Cancel in an error report.
extern std::function<void()> EndProgramNow;
void EndProgramStandard();

// The save dialog's settings, kept from one showing to the next.
struct SaveDialogSettings {
    QString title;          // empty: the toolkit's own title for saving
    QString filter;         // empty: every file
    QString defaultSuffix;  // empty: the name is used as typed
    QString initialDir;     // empty: the user's home folder
    QString fileName;       // the name field's text, and the chosen path after a choice
};

// The modal save dialog with the given settings: the chosen path, or nothing
// after Cancel. It does not ask before an existing file is replaced.
using SaveDialogFunction =
    std::function<std::optional<QString>(const SaveDialogSettings& settings)>;
extern SaveDialogFunction ShowSaveDialog;
std::optional<QString> ShowStandardSaveDialog(const SaveDialogSettings& settings);

// Shows the save dialog with an empty name field; a choice becomes its file
// name, and the chosen file's folder the start of the next showing.
std::optional<QString> ChooseSaveFile(SaveDialogSettings& dialog);

// Runs an event handler; an error it does not catch is reported, and Cancel
// in the report ends the program. One report shows at a time: an error while
// one is open ends its handler unreported. The report shows from within the
// event that ran the handler; handlerDone, when given, is called just before
// it, once the handler has ended.
void RunHandler(const std::function<void()>& handler,
                const std::function<void()>& handlerDone = {});

void RestoreStandardDialogs();
