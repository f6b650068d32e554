/*
 * Applies a widget tree's look from dynamic properties set on its widgets: font family, pixel
 * height and boldness, text and background colours, whether a label grows to fit its text, and
 * whether it starts hidden. The root and all its descendants get fonts and colours in one pass,
 * then positions, growth and hiding in a second. Children of group boxes are moved by the box's
 * client origin, which the style computes from the caption.
 */
#include "app/form_description.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <algorithm>

namespace {

// The font is set only when at least one of the three properties exists, so a widget with none of
// them keeps inheriting its parent's font.
void ApplyFont(QWidget* widget) {
    const QVariant family = widget->property("fontFamily");
    const QVariant height = widget->property("fontHeight");
    const QVariant bold = widget->property("fontBold");
    if (!family.isValid() && !height.isValid() && !bold.isValid()) return;
    QFont font = widget->font();
    if (family.isValid()) font.setFamily(family.toString());
    if (height.isValid()) font.setPixelSize(height.toInt());
    if (bold.isValid()) font.setBold(bold.toBool());
    widget->setFont(font);
}

void ApplyColours(QWidget* widget) {
    const QVariant text = widget->property("fontColor");
    const QVariant back = widget->property("backColor");
    if (!text.isValid() && !back.isValid()) return;
    QPalette palette = widget->palette();
    if (text.isValid()) {
        const QColor colour(text.toString());
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            // Only the Active and Inactive groups get the colour, so disabled widgets keep the
            // style's greyed text.
            palette.setColor(QPalette::Active, role, colour);
            palette.setColor(QPalette::Inactive, role, colour);
        }
    }
    if (back.isValid()) {
        const QColor colour(back.toString());
        palette.setColor(QPalette::Window, colour);
        // Buttons paint their face from the Button role rather than Window, so they need both
        // roles.
        if (qobject_cast<QAbstractButton*>(widget)) palette.setColor(QPalette::Button, colour);
        // Without auto-fill the Window colour would not be painted behind the widget.
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

// The fonts that serve a family here may be wider than the ones the window
// was laid out with; such a label grows rather than cut off its text.
void GrowToText(QWidget* widget) {
    // This never shrinks a widget: at width 80 with a hint of 95 it becomes 95, while at 120 with
    // the same hint it stays 120.
    const int width = std::max(widget->width(), widget->sizeHint().width());
    widget->resize(width, widget->height());
}

void ShiftIntoClientArea(QGroupBox* group) {
    const QPoint origin = ClientOrigin(group);
    // Only direct children are moved, because grandchildren are placed relative to their own
    // parents. A child at (10,5) with an origin of (1,18) ends at (11,23). Each call shifts again,
    // so it must run once per group.
    for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->pos() + origin);
}

}  // namespace

QPoint ClientOrigin(const QWidget* container) {
    const auto* group = qobject_cast<const QGroupBox*>(container);
    // Any other container's client area starts at its own corner.
    if (!group) return {0, 0};
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The option is filled the way the group box fills it for painting, so the style measures the
    // same rectangle that the caption is drawn in.
    if (!group->title().isEmpty()) option.textAlignment = group->alignment();
    const QRect contents = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                          QStyle::SC_GroupBoxContents, group);
    return contents.topLeft();
}

void ApplyDescriptionLook(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren returns descendants only, so the root is added to get its own properties
    // applied too.
    widgets.prepend(root);
    // Fonts first, so that a group's caption has its final size before its
    // client area is measured.
    for (QWidget* widget : widgets) {
        ApplyFont(widget);
        ApplyColours(widget);
    }
    for (QWidget* widget : widgets) {
        if (auto* group = qobject_cast<QGroupBox*>(widget)) ShiftIntoClientArea(group);
        if (widget->property("growToText").toBool()) GrowToText(widget);
        if (widget->property("startHidden").toBool()) widget->hide();
    }
}
