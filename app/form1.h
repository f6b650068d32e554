#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>

#include "app/dialogs.h"
#include "app/interval_timer.h"
#include "device/board_link.h"
#include "display/chart.h"
#include "ui_form1.h"

class Canvas;

// The program's only window. Its components come from the stored window
// description; its handlers stay thin and call the code of their folders.
class TForm1 : public QMainWindow, public Ui_TForm1, private ProbeView, private WindowCanvas {
    Q_OBJECT

  public:
    // Builds the window from its description; FormCreate has not run yet.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    IntervalTimer* Timer1;
    IntervalTimer* Timer2;
    SaveDialogSettings SaveDialog1;

    Canvas& Image3Canvas() { return *image3Canvas_; }

    // The window's own hint, shown over its free background while on.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool on);

    // Puts the run buttons back as they were before the latest click on one of
    // them, for a click that the handler refuses.
    void RestoreRunButtonsBeforeClick();

    // The interface status, the caption of Label8, which sizes itself to it.
    QString Status() const { return Label8->text(); }
    void SetStatus(const QString& status) override;

    void FormCreate();
    void FormClose();
    void FormDestroy();
    void MenuItem1Click() {}
    void MenuItem5Click();
    void MenuItem6Click();
    void MenuItem7Click();
    void MenuItem8Click();
    void MenuItem9Click();
    void MenuItem10Click();
    void MenuItem25Click();
    void OpenPortAndStart() override;
    void Timer1Timer();
    void Label11Click();
    void Image3MouseEnter();
    void RadioButton1Change();
    void RadioButton2Change();
    void RadioButton3Change();
    void RadioButton4Change();
    void RadioButton5Change();
    void RadioButton6Change();
    void UpDown4Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton6Click();
    void Timer2Timer();
    void MenuItem13Click();
    void MenuItem14Click() {}
    void MenuItem16Click();
    void MenuItem19Click();
    void MenuItem21Click();
    void MenuItem22Click();
    void MenuItem24Click();
    void MenuItem26Click() {}
    void MenuItem27Click();
    void MenuItem28Click();
    void Image1MouseEnter() {}
    void Image1MouseLeave() {}
    void Image2Click();
    void StaticText8Click() {}

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ConnectHandlers();
    // REC, STOP, SAVE and MONITOR: one group of latching buttons.
    std::array<QToolButton*, 4> RunButtons() const {
        return {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6};
    }
    void LatchSpeedButtonsAsGroup();
    void OpenDevice(const QString& device);

    void EnableComItem(int index) override;
    void EnableConverterItem() override;
    void ShowMessageBox(const QString& text, const QString& caption) override;

    int WindowHeight() const override { return height(); }
    TColor WindowColor() const override;
    void DrawWindowLine(int x1, int y1, int x2, int y2, int width, TColor colour) override;
    void PaintWindowLine();

    struct WindowLine {
        int x1, y1, x2, y2, width;
        TColor colour;
    };

    std::unique_ptr<Canvas> image3Canvas_;
    // Which run buttons were down before the latest toggle that did not come
    // from the group releasing its other buttons.
    std::array<bool, 4> downBeforeToggle_{};
    bool releasingOthers_ = false;
    std::optional<WindowLine> windowLine_;
    bool showHint_ = true;
    bool closing_ = false;
};

// The main window, set before FormCreate runs.
extern TForm1* Form1;
// The application's title, which the first monitor tick takes over.
extern QString ApplicationTitle;

// Builds the main window, makes it Form1 and runs FormCreate, as the
// application does at start.
std::unique_ptr<TForm1> CreateForm1();
