/*
 * Draws the window icon, the logo, the wiring diagram and the indicator lamps with QPainter and
 * returns each as a QImage. Each public maker at the end calls one draw function from the
 * anonymous namespace, which paints on a fresh surface, and then converts the result: the icon to
 * an exact 8-bit palette, the other pictures to 24-bit RGB. The wiring diagram goes through the
 * Schematic class. Its painter keeps a current ink colour that each filling symbol restores after
 * changing the pen or brush, so later wires keep the colour last set by Ink. All text goes through
 * one unclipped helper, so labels may run past their boxes.
 */
#include "resources/artwork.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <numbers>

namespace {

// Sets the size in pixels rather than points, so text height is fixed in image pixels whatever the
// resolution; the family name is only a request that font matching resolves.
QFont SansFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Drawing happens on a 32-bit surface, which the raster engine handles best;
// the caller converts to the stored format once the picture is finished.
QImage BlankSurface(int width, int height, const QColor& ground) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

void Text(QPainter& painter, const QRectF& box, int flags, const QString& text) {
    // Adds Qt::TextDontClip to every caller's flags, so a box smaller than its text still shows
    // all of it, placed as the alignment flags say; the box then only fixes the anchor.
    painter.drawText(box, flags | Qt::TextDontClip, text);
}

// ---- window icon ----------------------------------------------------------

QImage DrawIcon() {
    // Unlike the other pictures, the icon starts fully transparent, so the rounded corners outside
    // the frame stay see-through.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(QPen(QColor(20, 24, 32), 1.0));
    painter.setBrush(QColor(70, 84, 104));
    // The 0.5 offsets put the one-pixel outline on pixel centres so it is not smeared over two
    // rows; a width of 23 reaches 23.5, inside the 24-pixel image.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);

    // The screen with one period of a trace, the way the chart shows it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(3, 3, 18, 12));
    QPainterPath wave;
    // 33 points over one sine period: x runs from 4 to 20 inside the screen's 3..21, and y swings
    // 4 pixels around 9, the screen's vertical middle (3 + 12 / 2), so it stays within 5..13.
    for (int step = 0; step <= 32; ++step) {
        const double x = 4.0 + 16.0 * step / 32.0;
        const double y = 9.0 - 4.0 * std::sin(2.0 * std::numbers::pi * step / 32.0);
        if (step == 0) {
            wave.moveTo(x, y);
        } else {
            wave.lineTo(x, y);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(60, 255, 60), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(wave);

    // One knob per channel, in the colours of the read-outs.
    const QColor channels[] = {QColor(255, 255, 255), QColor(255, 40, 40), QColor(70, 110, 255),
                               QColor(40, 220, 40)};
    painter.setPen(QPen(QColor(20, 24, 32), 0.8));
    // Knob centres step 4.6 pixels from x = 5, giving 5, 9.6, 14.2 and 18.8, so the four knobs of
    // radius 1.8 fit under the screen, the last ending at 20.6.
    for (int channel = 0; channel < 4; ++channel) {
        painter.setBrush(channels[channel]);
        painter.drawEllipse(QPointF(5.0 + 4.6 * channel, 19.0), 1.8, 1.8);
    }
    // end() finishes the painting before the image leaves the function; the painter is a local and
    // would otherwise be destroyed only after the return value is made.
    painter.end();
    return image;
}

// Qt's own conversion quantises to a fixed colour cube as soon as the image
// has any transparency, which turns the icon's colours muddy. The icon uses
// far fewer than 256 colours, so each one gets its own palette entry.
QImage ToExactIndexed(const QImage& picture) {
    // Non-premultiplied ARGB32 stores each pixel as its real colour plus alpha, which is what an
    // indexed image's colour table holds.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(source.size(), QImage::Format_Indexed8);
    QList<QRgb> palette;
    // entries maps each colour met so far to its index; palette keeps the colours in the order
    // they are found, so table index i is palette[i].
    QHash<QRgb, int> entries;
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* target = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            auto entry = entries.find(row[x]);
            if (entry == entries.end()) {
                // A 257th distinct colour cannot be indexed, so the exact mapping is dropped and
                // Qt's own quantising conversion of the whole picture is returned instead.
                if (palette.size() == 256) {
                    return source.convertToFormat(QImage::Format_Indexed8);
                }
                // QHash::insert returns an iterator to the new entry, so the same iterator serves
                // both the found and the new case below.
                entry = entries.insert(row[x], static_cast<int>(palette.size()));
                palette.append(row[x]);
            }
            target[x] = static_cast<uchar>(*entry);
        }
    }
    // The table is set once all pixels are mapped and its size is known; every index written lies
    // below that size.
    indexed.setColorTable(palette);
    return indexed;
}

// ---- logo -----------------------------------------------------------------

void DrawMeter(QPainter& painter) {
    const QPen line(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    // The outer case and the display window, on half-pixel coordinates so the 1.2-pixel lines stay
    // sharp.
    painter.drawRoundedRect(QRectF(5.5, 5.5, 48, 46), 6, 6);
    painter.drawRoundedRect(QRectF(9.5, 9.5, 40, 28), 3, 3);

    // Scale from 150 degrees (left) to 30 degrees (right) around the pivot.
    const QPointF pivot(29.5, 34.5);
    const double radius = 19.0;
    // drawArc takes sixteenths of a degree, counterclockwise from three o'clock: a start of 35 and
    // a span of 110 draw 35..145 degrees, the range the ticks below cover.
    painter.drawArc(QRectF(pivot.x() - radius, pivot.y() - radius, 2 * radius, 2 * radius), 35 * 16,
                    110 * 16);
    for (int tick = 0; tick <= 10; ++tick) {
        // Eleven ticks 11 degrees apart, from 145 down to 35; sin is subtracted because image y
        // grows downward. Ticks 0, 5 and 10 are 5 pixels long, the rest 2.5.
        const double angle = (145.0 - 11.0 * tick) * std::numbers::pi / 180.0;
        const double inner = tick % 5 == 0 ? radius - 5.0 : radius - 2.5;
        painter.drawLine(
            QPointF(pivot.x() + inner * std::cos(angle), pivot.y() - inner * std::sin(angle)),
            QPointF(pivot.x() + radius * std::cos(angle), pivot.y() - radius * std::sin(angle)));
    }
    // The needle stands at 62 degrees, right of the scale's middle at 90, and stops 1.5 pixels
    // short of the arc.
    const double needle = 62.0 * std::numbers::pi / 180.0;
    painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(pivot, QPointF(pivot.x() + (radius - 1.5) * std::cos(needle),
                                    pivot.y() - (radius - 1.5) * std::sin(needle)));

    painter.setPen(line);
    // Two sockets below the window, with the unit letter centred between them.
    painter.drawEllipse(QPointF(17.5, 45.0), 2.5, 2.5);
    painter.drawEllipse(QPointF(41.5, 45.0), 2.5, 2.5);
    painter.setFont(SansFont(10, true));
    Text(painter, QRectF(19.5, 38.5, 20, 12), Qt::AlignCenter, QStringLiteral("V"));
}

void DrawSineChart(QPainter& painter) {
    const QPen line(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);

    // Axes with arrow heads; the time axis runs through the middle.
    const double left = 62.5;
    const double right = 107.5;
    const double top = 6.5;
    const double bottom = 51.5;
    const double middle = (top + bottom) / 2.0;
    painter.drawLine(QPointF(left, bottom), QPointF(left, top));
    painter.drawLine(QPointF(left, middle), QPointF(right, middle));
    // Each arrow head is an open three-point polyline, 4 pixels deep and 5 wide.
    painter.drawPolyline(QPolygonF(
        {QPointF(left - 2.5, top + 4), QPointF(left, top), QPointF(left + 2.5, top + 4)}));
    painter.drawPolyline(QPolygonF({QPointF(right - 4, middle - 2.5), QPointF(right, middle),
                                    QPointF(right - 4, middle + 2.5)}));

    QPainterPath wave;
    // The wave starts 2 pixels right of the vertical axis and stops 6 short of the time axis' tip,
    // leaving room for its arrow head: span = 107.5 - 6 - 64.5 = 37.
    const double start = left + 2.0;
    const double span = right - 6.0 - start;
    for (int step = 0; step <= 60; ++step) {
        const double x = start + span * step / 60.0;
        // 3π over the 60 steps draws one and a half periods with amplitude 17 about the middle, so
        // y stays within 12..46, inside the axis' 6.5..51.5.
        const double y = middle - 17.0 * std::sin(3.0 * std::numbers::pi * step / 60.0);
        if (step == 0) {
            wave.moveTo(x, y);
        } else {
            wave.lineTo(x, y);
        }
    }
    painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(wave);
}

QImage DrawLogo() {
    // The meter and chart fill the top 52 rows; the caption takes the band 55..79, with a rule
    // under it at 81.5.
    QImage image = BlankSurface(113, 89, QColor(212, 212, 212));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawMeter(painter);
    DrawSineChart(painter);

    painter.setPen(Qt::black);
    painter.setFont(SansFont(20, true));
    Text(painter, QRectF(0, 55, 113, 24), Qt::AlignCenter, QStringLiteral("Velmora"));
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawLine(QPointF(14.5, 81.5), QPointF(98.5, 81.5));
    painter.end();
    return image;
}

// ---- circuit --------------------------------------------------------------

// Symbols of the wiring diagram. Coordinates are pixel centres: the painter
// is shifted by half a pixel, so one-pixel wires stay sharp.
class Schematic {
  public:
    // The painter is bound to the image for the object's whole lifetime, so the image must outlive
    // it, and the drawing is finished only when the Schematic is destroyed.
    explicit Schematic(QImage& image) : painter_(&image) {
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::TextAntialiasing);
        // The shift lets callers pass whole-number coordinates that land on pixel centres; Label
        // undoes it for text.
        painter_.translate(0.5, 0.5);
        Ink(Qt::black);
    }

    // Sets the pen every symbol uses and clears the brush. Symbols that fill call Ink(ink_)
    // afterwards to get back to this state, so the next Wire draws an unfilled line in the same
    // colour.
    void Ink(const QColor& colour) {
        ink_ = colour;
        painter_.setPen(QPen(ink_, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter_.setBrush(Qt::NoBrush);
    }

    void Wire(std::initializer_list<QPointF> points) { painter_.drawPolyline(QPolygonF(points)); }

    // A filled dot with no outline in the ink colour, marking where wires join.
    void Junction(double x, double y) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(ink_);
        painter_.drawEllipse(QPointF(x, y), 1.8, 1.8);
        Ink(ink_);
    }

    // A terminal is a ring; a filled one carries the colour of its lead.
    void Terminal(double x, double y, const QColor& fill) {
        // The ring's outline uses the current ink pen; Ink afterwards clears the fill brush again.
        painter_.setBrush(fill);
        painter_.drawEllipse(QPointF(x, y), 3.5, 3.5);
        Ink(ink_);
    }

    // Horizontal resistor between left and right, the box filled so that a
    // wire drawn through it does not show.
    void Resistor(double left, double right, double y) {
        painter_.setBrush(Qt::white);
        // A box 6 pixels high, centred on the wire. It covers a wire only if drawn after it, so
        // callers draw the wire first.
        painter_.drawRect(QRectF(left, y - 3, right - left, 6));
        Ink(ink_);
    }

    // Vertical capacitor with its plates around the middle of top..bottom.
    void Capacitor(double x, double top, double bottom) {
        const double middle = (top + bottom) / 2.0;
        Wire({{x, top}, {x, middle - 2}});
        Wire({{x, middle + 2}, {x, bottom}});
        painter_.setPen(QPen(ink_, 2.0, Qt::SolidLine, Qt::FlatCap));
        painter_.drawLine(QPointF(x - 5, middle - 2), QPointF(x + 5, middle - 2));
        painter_.drawLine(QPointF(x - 5, middle + 2), QPointF(x + 5, middle + 2));
        Ink(ink_);
    }

    // Diode on a horizontal wire from anode to cathode, which may lie on
    // either side.
    void Diode(double anode, double cathode, double y) {
        // direction makes the arrow point from anode to cathode whichever way round they are
        // given: for anode 266 and cathode 226 it is -1, centre 246, base 249.5 and tip 242.5, so
        // the triangle points left at the bar on the tip.
        const double direction = cathode > anode ? 1.0 : -1.0;
        const double centre = (anode + cathode) / 2.0;
        const double base = centre - 3.5 * direction;
        const double tip = centre + 3.5 * direction;
        Wire({{anode, y}, {base, y}});
        Wire({{tip, y}, {cathode, y}});
        // The triangle is filled with ink; Ink then resets the brush before the cathode bar is
        // drawn.
        painter_.setBrush(ink_);
        painter_.drawPolygon(QPolygonF({{base, y - 4}, {base, y + 4}, {tip, y}}));
        Ink(ink_);
        painter_.drawLine(QPointF(tip, y - 4), QPointF(tip, y + 4));
    }

    // Ground symbol hanging from (x, y).
    void Ground(double x, double y) {
        // A 4-pixel lead, then three bars 2 pixels apart narrowing from 10 to 2 pixels wide.
        Wire({{x, y}, {x, y + 4}});
        painter_.drawLine(QPointF(x - 5, y + 4), QPointF(x + 5, y + 4));
        painter_.drawLine(QPointF(x - 3, y + 6), QPointF(x + 3, y + 6));
        painter_.drawLine(QPointF(x - 1, y + 8), QPointF(x + 1, y + 8));
    }

    void Box(const QRectF& box) {
        // Filled white, so wires that end inside the box are hidden; like Resistor it must come
        // after those wires.
        painter_.setBrush(Qt::white);
        painter_.drawRect(box);
        Ink(ink_);
    }

    void Label(const QRectF& box, int flags, const QString& text, int pixels = 8,
               bool bold = false) {
        painter_.setFont(SansFont(pixels, bold));
        // The text box is moved back by the half pixel the constructor added, so labels line up
        // with whole image pixels rather than pixel centres.
        Text(painter_, box.translated(-0.5, -0.5), flags, text);
    }

    // Gives callers such as DrawConnector the painter for shapes the class has no symbol for; they
    // get the current ink pen and brush.
    QPainter& Painter() { return painter_; }

  private:
    QPainter painter_;
    // The colour last given to Ink, which each filling symbol puts back after changing the
    // painter.
    QColor ink_;
};

// The D-shaped outline of the serial connector, pins entering from the left.
void DrawConnector(Schematic& diagram, const QRectF& body) {
    // The right side is 6 pixels shorter than the left at both ends, with 3-pixel curves at the
    // left corners and 7-pixel ones at the right, giving the tapered shell shape.
    QPainterPath outline;
    outline.moveTo(body.left(), body.top() + 3);
    outline.quadTo(body.left(), body.top(), body.left() + 3, body.top());
    outline.lineTo(body.right() - 6, body.top() + 6);
    outline.quadTo(body.right(), body.top() + 7, body.right(), body.top() + 13);
    outline.lineTo(body.right(), body.bottom() - 13);
    outline.quadTo(body.right(), body.bottom() - 7, body.right() - 6, body.bottom() - 6);
    outline.lineTo(body.left() + 3, body.bottom());
    outline.quadTo(body.left(), body.bottom(), body.left(), body.bottom() - 3);
    outline.closeSubpath();
    diagram.Painter().drawPath(outline);
}

void DrawWiring(Schematic& diagram) {
    // Grey ink for the part the diagram labels as optional.
    const QColor optional(150, 150, 150);

    // Rows shared by the parts they join.
    const double vccY = 16;
    const double groundY = 158;
    const double inputX = 11;
    // Four input rows 22 pixels apart between the supply row at 16 and ground at 158; txY and rxY
    // reuse the second and third rows, so the controller's pins on both sides line up.
    const double inputY[] = {48, 70, 92, 114};
    const double txY = 70;  // controller -> PC
    const double rxY = 92;  // PC -> controller
    const double dtrY = 34;
    const double rtsY = 50;
    const double pin5Y = 128;

    diagram.Label(QRectF(2, 1, 100, 11), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringLiteral("Minimalschaltung"), 9, true);

    diagram.Label(QRectF(2, 24, 80, 10), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringLiteral("Eingänge 0–5 V"));
    const QColor leads[] = {QColor(0, 170, 0), QColor(40, 40, 255), QColor(230, 0, 0),
                            QColor(Qt::black)};
    const double controllerLeft = 84;
    // Each input row draws its wire first, so the resistor box and the terminal ring drawn
    // afterwards cover it.
    for (int input = 0; input < 4; ++input) {
        const double y = inputY[input];
        diagram.Wire({{inputX, y}, {controllerLeft, y}});
        diagram.Resistor(28, 50, y);
        diagram.Label(QRectF(26, y - 13, 26, 9), Qt::AlignCenter, QStringLiteral("1 kΩ"));
        diagram.Terminal(inputX, y, leads[input]);
    }

    // Ground rail from the ground terminal to pin 5 of the connector.
    const double pin5DropX = 244;
    // The rail runs along the bottom to x = 244, up to the pin-5 row and into the connector's left
    // edge at 266.
    diagram.Wire({{inputX, groundY}, {pin5DropX, groundY}, {pin5DropX, pin5Y}, {266, pin5Y}});
    diagram.Terminal(inputX, groundY, Qt::white);
    diagram.Label(QRectF(18, groundY - 11, 30, 9), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringLiteral("GND"));
    diagram.Ground(60, groundY);
    diagram.Junction(60, groundY);

    // Controller; pin numbers follow the usual 8-pin AVR layout.
    const QRectF controller(controllerLeft, 36, 48, 90);
    const double supplyX = controller.center().x();
    diagram.Wire({{supplyX, controller.top()}, {supplyX, vccY}, {154, vccY}});
    diagram.Wire({{supplyX, controller.bottom()}, {supplyX, groundY}});
    diagram.Junction(supplyX, groundY);
    diagram.Wire({{controller.right(), txY}, {266, txY}});
    diagram.Wire({{controller.right(), rxY}, {266, rxY}});
    diagram.Box(controller);
    // adjusted shrinks the box to the bands 64..82 and 78..94, one for each line of text.
    diagram.Label(controller.adjusted(0, 28, 0, -44), Qt::AlignCenter, QStringLiteral("µC"), 10,
                  true);
    diagram.Label(controller.adjusted(0, 42, 0, -32), Qt::AlignCenter, QStringLiteral("8 Pin"));
    const char* const inputPins[] = {"1", "2", "3", "7"};
    for (int input = 0; input < 4; ++input) {
        diagram.Label(QRectF(controller.left() + 3, inputY[input] - 5, 10, 10),
                      Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(inputPins[input]));
    }
    diagram.Label(QRectF(supplyX - 5, controller.top() + 2, 10, 9), Qt::AlignCenter,
                  QStringLiteral("8"));
    diagram.Label(QRectF(supplyX - 5, controller.bottom() - 10, 10, 9), Qt::AlignCenter,
                  QStringLiteral("4"));
    diagram.Label(QRectF(controller.right() - 13, txY - 5, 10, 10),
                  Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("6"));
    diagram.Label(QRectF(controller.right() - 13, rxY - 5, 10, 10),
                  Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("5"));
    diagram.Label(QRectF(supplyX + 4, vccY - 11, 30, 9), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringLiteral("+5 V"));

    // Serial lines: the resistors keep the line's +-12 V away from the pins.
    diagram.Resistor(178, 200, txY);
    diagram.Label(QRectF(170, txY - 13, 38, 9), Qt::AlignCenter, QStringLiteral("470 Ω"));
    diagram.Resistor(178, 200, rxY);
    diagram.Label(QRectF(170, rxY - 13, 38, 9), Qt::AlignCenter, QStringLiteral("10 kΩ"));

    // Regulator with its capacitors, fed from the handshake lines.
    const QRectF regulator(154, 6, 46, 20);
    const double feedX = 226;
    // From the regulator's right side along the supply row to x = 226 and down to the DTR row,
    // where the diode from pin 4 joins.
    diagram.Wire({{regulator.right(), vccY}, {feedX, vccY}, {feedX, dtrY}});
    diagram.Wire({{regulator.center().x(), regulator.bottom()},
                  {regulator.center().x(), regulator.bottom() + 4}});
    diagram.Ground(regulator.center().x(), regulator.bottom() + 4);
    diagram.Box(regulator);
    diagram.Label(regulator, Qt::AlignCenter, QStringLiteral("LP2950"));

    const double outputCapX = 140;
    // Each capacitor hangs from the supply row down to y = 31 with a ground below it; the junction
    // dot drawn after marks the tee.
    diagram.Capacitor(outputCapX, vccY, 31);
    diagram.Ground(outputCapX, 31);
    diagram.Junction(outputCapX, vccY);
    diagram.Label(QRectF(112, 20, 22, 9), Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral("1 µF"));

    const double inputCapX = 214;
    diagram.Capacitor(inputCapX, vccY, 31);
    diagram.Ground(inputCapX, 31);
    diagram.Junction(inputCapX, vccY);
    diagram.Label(QRectF(186, 28, 22, 9), Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral("1 µF"));

    // Anode at the connector and cathode at the feed, so the arrow points from pin 4 toward the
    // regulator.
    diagram.Diode(266, feedX, dtrY);
    diagram.Label(QRectF(231, dtrY - 13, 30, 9), Qt::AlignCenter, QStringLiteral("1N4148"));
    // The second diode and its link to the feed are grey; ink returns to black afterwards, so the
    // junction dot and the connector are drawn in black.
    diagram.Ink(optional);
    diagram.Diode(266, feedX, rtsY);
    diagram.Wire({{feedX, rtsY}, {feedX, dtrY}});
    diagram.Label(QRectF(228, rtsY + 4, 34, 9), Qt::AlignCenter, QStringLiteral("optional"));
    diagram.Ink(Qt::black);
    diagram.Junction(feedX, dtrY);

    // The 9-pin connector of the PC, showing the pins in use.
    const QRectF connector(266, 22, 52, 118);
    DrawConnector(diagram, connector);
    diagram.Label(QRectF(connector.left(), 9, connector.width(), 10), Qt::AlignCenter,
                  QStringLiteral("RS-232"), 9, true);
    diagram.Label(QRectF(connector.left(), connector.bottom() + 3, connector.width(), 10),
                  Qt::AlignCenter, QStringLiteral("SUB-D 9"));
    // The labels name the lines as the PC sees them: the row carrying the controller's output is
    // labelled RxD, the row into it TxD.
    struct Pin {
        double y;
        const char* name;
    };
    const Pin pins[] = {
        {dtrY, "4 DTR"}, {rtsY, "7 RTS"}, {txY, "2 RxD"}, {rxY, "3 TxD"}, {pin5Y, "5 GND"}};
    for (const Pin& pin : pins) {
        // A 4-pixel stub inside the shell's left edge, with the white ring at +6 drawn over its
        // end.
        diagram.Wire({{connector.left(), pin.y}, {connector.left() + 4, pin.y}});
        diagram.Terminal(connector.left() + 6, pin.y, Qt::white);
        diagram.Label(QRectF(connector.left() + 11, pin.y - 5, 40, 10),
                      Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(pin.name));
    }
}

QImage DrawCircuit() {
    QImage image = BlankSurface(324, 175, Qt::white);
    {
        // The Schematic lives in its own block, so its painter is destroyed and the drawing
        // finished before the image is returned.
        Schematic diagram(image);
        DrawWiring(diagram);
    }
    return image;
}

// ---- lamps ----------------------------------------------------------------

QColor LampHue(LampColour colour) {
    // Every enumerator returns inside the switch; the white after it only covers a value outside
    // the enum, such as one made by a cast.
    switch (colour) {
        case LampColour::Yellow:
            return QColor(255, 230, 0);
        case LampColour::Red:
            return QColor(235, 0, 0);
        case LampColour::Green:
            return QColor(0, 210, 0);
        case LampColour::Magenta:
            return QColor(230, 0, 230);
    }
    return QColor(Qt::white);
}

QImage DrawLamp(LampColour colour) {
    QImage image = BlankSurface(19, 17, QColor(192, 192, 192));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor light = LampHue(colour);
    const QPointF centre(9.5, 8.5);
    const double radius = 7.5;

    // The glow is brightest up and to the left, as if lit from there, but
    // the middle of the lamp keeps its full colour.
    QRadialGradient glow(centre, radius, centre - QPointF(2.5, 2.5));
    glow.setColorAt(0.0, light.lighter(150));
    glow.setColorAt(0.45, light);
    glow.setColorAt(1.0, light.darker(170));
    painter.setBrush(glow);
    painter.setPen(QPen(QColor(40, 40, 40), 1.2));
    // A radius of 6.9 plus half the 1.2-pixel rim reaches 7.5, so around the centre at 9.5, 8.5
    // the lamp ends at row 16, inside the 17-row image.
    painter.drawEllipse(centre, radius - 0.6, radius - 0.6);

    painter.setPen(Qt::NoPen);
    // A small, partly transparent white spot up and left of centre serves as the highlight.
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.drawEllipse(QPointF(7.0, 5.5), 1.6, 1.2);
    painter.end();
    return image;
}

}  // namespace

// Only the icon keeps its alpha channel and takes the exact palette path; the other makers drop
// alpha and go to 24 bits.
QImage MakeWindowIcon() { return ToExactIndexed(DrawIcon()); }

QImage MakeLogoPicture() { return DrawLogo().convertToFormat(QImage::Format_RGB888); }

QImage MakeCircuitPicture() { return DrawCircuit().convertToFormat(QImage::Format_RGB888); }

QImage MakeLampPicture(LampColour colour) {
    return DrawLamp(colour).convertToFormat(QImage::Format_RGB888);
}
