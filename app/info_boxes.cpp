#include "app/info_boxes.h"

#include "app/build_texts.h"
#include "app/dialogs.h"
#include "app/form1.h"

// Line breaks in the box texts are single carriage returns, which the box
// shows as line breaks.

void ShowAboutBox() {
    ShowMessageBox(
        ProductName + "\r" + CreditLine + "\rPlease send bug reports to " + ContactEmail + ".",
        VersionText);
}

void ShowKitBox() {
    ShowMessageBox(QStringLiteral("Bausatz \"QB318\" erhältlich\rbei ") + MakerWebHost,
                   ProductName + "  ");
}

// The address is text only: nothing is opened or fetched.
void ShowUpdateBox() {
    ShowMessageBox(ProductName + "\r\r" + HomePageAddress, QStringLiteral("Last Edition  "));
}

void ShowCircuitPicture(TForm1& form) { form.Image2->show(); }

void HideCircuitPicture(TForm1& form) { form.Image2->hide(); }
