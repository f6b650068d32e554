#include "app/info_boxes.h"

#include "app/form1.h"

void ShowAboutBox() {}

void ShowKitBox() {}

void ShowUpdateBox() {}

void ShowCircuitPicture(TForm1&) {}

void HideCircuitPicture(TForm1&) {}
