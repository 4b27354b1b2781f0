/*
 * Paints the backgrounds for the main form, dialogs, drop area, about box and splash screen, and
 * registers their painters in AddWindows. Window is the shared frame: it clips to a rounded
 * outline, fills body, title and footer bands, runs a content callback inside the clip, then
 * strokes the border and passes the result to kit::KeyOut with the outline colour. Card and Well
 * are helpers that content callbacks use to draw panels and recessed areas. Dialog turns a title
 * height, footer height and layout callback into a registry Painter; MainForm, About and Splash
 * call Window directly, while Face paints an opaque picture without the window frame.
 */
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "tools/skins/draw_kit.h"
#include "tools/skins/glyphs.h"
#include "tools/skins/registry.h"
#include "tools/skins/theme.h"

namespace {

// Corner radius of every window outline; the border strokes use 0.5 and 1.5 less so they follow
// the same curve inset.
constexpr double kRadius = 10;
constexpr int kTitleHeight = 32;
constexpr int kFooterHeight = 52;

// Draws a window: rounded outline keyed out around it, a title bar, the body, and `content` on top.
QImage Window(int w, int h, int titleHeight, int footerHeight,
              const std::function<void(QPainter&)>& content) {
  // Everything up to the border strokes is clipped to the rounded outline, so fills never reach
  // past the corners.
  QImage canvas = kit::Canvas(w, h);
  {
    QPainter p(&canvas);
    kit::Smooth(p);
    const QPainterPath outline = kit::Rounded(QRectF(0, 0, w, h), kRadius);
    p.setClipPath(outline);
    p.fillRect(QRectF(0, 0, w, h), theme::kBody);
    // A height of 0 skips the title band, so MainForm and Splash can paint their own top area.
    if (titleHeight > 0) {
      QLinearGradient title(0, 0, 0, titleHeight);
      title.setColorAt(0, theme::kTitle.lighter(112));
      // The lighter top edge fades into the plain title colour over the first 15% of the band.
      title.setColorAt(0.15, theme::kTitle);
      title.setColorAt(1, theme::kTitle);
      p.fillRect(QRectF(0, 0, w, titleHeight), title);
      p.fillRect(QRectF(0, titleHeight, w, 1), theme::kOutline);
      // The 18-pixel mark is centred vertically in the title: (32 - 18) / 2 = 7.
      DrawMark(p, QRectF(11, (titleHeight - 18) / 2.0, 18, 18));
    }
    if (footerHeight > 0) {
      p.fillRect(QRectF(0, h - footerHeight, w, footerHeight), theme::kCard);
      p.fillRect(QRectF(0, h - footerHeight, w, 1), theme::kBorderSoft);
    }
    // The content is drawn while the clip is still on, so it too stays inside the rounded corners.
    content(p);
    // Clipping is switched off so the half-pixel border strokes below are not cut at the outline's
    // edge.
    p.setClipping(false);
    p.setPen(QPen(theme::kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(kit::Rounded(QRectF(0.5, 0.5, w - 1, h - 1), kRadius - 0.5));
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // A faint white line (alpha 22) just inside the dark outline gives the edge a slight
    // highlight.
    p.drawPath(kit::Rounded(QRectF(1.5, 1.5, w - 3, h - 3), kRadius - 1.5));
  }
  // The dark outline colour is passed to KeyOut as the key colour.
  return kit::KeyOut(canvas, theme::kOutline);
}

void Card(QPainter& p, const QRectF& r, const QColor& fill = theme::kCard, double radius = 8) {
  // save/restore keeps the pen and brush set here from leaking into the caller's later drawing.
  p.save();
  p.setPen(QPen(theme::kBorderSoft, 1));
  p.setBrush(fill);
  p.drawPath(kit::Rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), radius));
  p.restore();
}

// A recessed area where pictures or lists show.
void Well(QPainter& p, const QRectF& r, double radius = 4) {
  p.save();
  p.setPen(QPen(theme::kOutline, 1));
  p.setBrush(theme::kWell);
  p.drawPath(kit::Rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), radius));
  p.setPen(QPen(kit::Mix(theme::kCard, theme::kBorder, 0.4), 1));
  // A lighter line along the bottom edge, stopping radius pixels short of each end so it misses
  // the rounded corners.
  p.drawLine(QPointF(r.left() + radius, r.bottom() + 0.5), QPointF(r.right() - radius, r.bottom() + 0.5));
  p.restore();
}

Painter Dialog(int titleHeight, int footerHeight, std::function<void(QPainter&, int, int)> content) {
  // The heights and the layout callback are captured by value, so the Painter stays valid after
  // Dialog returns.
  return [=](const skin::SkinPicture& pic) {
    const int w = pic.frameWidth, h = pic.frameHeight;
    return Window(w, h, titleHeight, footerHeight, [&](QPainter& p) { content(p, w, h); });
  };
}

// Layout for a dialog with no cards or wells of its own, used for the save-as form.
void Nothing(QPainter&, int, int) {}

QImage MainForm(const skin::SkinPicture& pic) {
  const int w = pic.frameWidth, h = pic.frameHeight;
  // Heights of 0 make Window skip its title and footer; the 57-pixel band below replaces them.
  return Window(w, h, 0, 0, [&](QPainter& p) {
    // Title band with the menu strip the tool bar sits in.
    QLinearGradient title(0, 0, 0, 57);
    title.setColorAt(0, theme::kTitle.lighter(110));
    title.setColorAt(0.12, theme::kTitle);
    title.setColorAt(1, kit::Mix(theme::kTitle, theme::kBody, 0.35));
    p.fillRect(QRectF(0, 0, w, 57), title);
    p.fillRect(QRectF(0, 57, w, 1), theme::kOutline);
    DrawMark(p, QRectF(14, 7, 20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(theme::kBorderSoft);
    // The border-coloured rect with the control-coloured rect 1 pixel inside it forms a 1-pixel
    // frame around the menu strip.
    p.drawRoundedRect(QRectF(209, 27, 285, 28), 7, 7);
    p.setBrush(theme::kMenuStrip);
    p.drawRoundedRect(QRectF(210, 28, 283, 26), 6, 6);

    // Brand block beside the tool buttons.
    DrawMark(p, QRectF(26, 67, 38, 38));
    kit::Text(p, QRectF(72, 68, 80, 20), QStringLiteral("Kestrelvine"), theme::Font(12.5, QFont::Bold),
              theme::kText, Qt::AlignLeft | Qt::AlignVCenter);
    kit::Text(p, QRectF(72, 86, 80, 18), QStringLiteral("Converter"), theme::Font(11, QFont::Normal),
              theme::kTextDim, Qt::AlignLeft | Qt::AlignVCenter);

    // Player card: video well, slider, transport.
    Card(p, QRectF(28, 120, 288, 296));
    Well(p, QRectF(38, 126, 268, 202));
    // List card: list well and list buttons.
    Card(p, QRectF(314 + 2, 120, 504, 296));
    Well(p, QRectF(318, 126, 491, 243));
    // Output card: tracks, profile, destination and the start button.
    Card(p, QRectF(28, 426, 792, 154));
    kit::Text(p, QRectF(40, 430, 200, 16), QStringLiteral("OUTPUT"), theme::Font(9.5, QFont::Bold),
              theme::kTextOff, Qt::AlignLeft | Qt::AlignVCenter);
    // A 1-pixel divider inside the output card at x = 630.
    p.fillRect(QRectF(630, 440, 1, 128), theme::kBorderSoft);
  });
}

QImage Face(const skin::SkinPicture& pic) {
  const int w = pic.frameWidth, h = pic.frameHeight;
  // RGB32 has no alpha, and this picture does not go through Window, so it gets no rounded outline
  // or keying.
  QImage face(w, h, QImage::Format_RGB32);
  face.fill(theme::kWell);
  QPainter p(&face);
  kit::Smooth(p);
  // The glow is centred 10 pixels above the middle with a radius of 0.55 of the width, fading into
  // the well colour.
  QRadialGradient glow(QPointF(w / 2.0, h / 2.0 - 10), w * 0.55);
  glow.setColorAt(0, kit::Mix(theme::kWell, theme::kCard, 0.55));
  glow.setColorAt(1, theme::kWell);
  p.fillRect(face.rect(), glow);
  QPen dash(kit::Mix(theme::kWell, theme::kAccent, 0.45), 1.6, Qt::CustomDashLine, Qt::RoundCap);
  // 5 on, 4 off, in units of the 1.6 pen width.
  dash.setDashPattern({5, 4});
  p.setPen(dash);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(14.5, 14.5, w - 29, h - 29), 14, 14);
  // A file with a plus in a soft disc.
  p.setPen(Qt::NoPen);
  p.setBrush(kit::Mix(theme::kWell, theme::kAccent, 0.16));
  // The 36-pixel disc is centred at y = 84, and the 44-pixel glyph from 62 to 106 is centred on it
  // too.
  p.drawEllipse(QPointF(w / 2.0, 84), 36, 36);
  DrawGlyph(p, Glyph::AddFile, QRectF(w / 2.0 - 22, 62, 44, 44), theme::kAccent, 2.4);
  kit::Text(p, QRectF(0, 132, w, 26), QStringLiteral("Add videos and audio to begin"),
            theme::Font(16, QFont::Bold), theme::kText);
  kit::Text(p, QRectF(0, 160, w, 20), QStringLiteral("Drop files or folders here, or click Add Files"),
            theme::Font(12, QFont::Normal), theme::kTextDim);
  kit::Text(p, QRectF(0, 190, w, 18), QStringLiteral("Trim, crop, add effects and watermarks, then convert"),
            theme::Font(10.5, QFont::Normal), theme::kTextOff);
  return face;
}

// The wordmark: the product's name in two weights.
void Wordmark(QPainter& p, QPointF at, double size) {
  kit::Text(p, QRectF(at.x(), at.y(), 400, size * 1.4), QStringLiteral("Kestrelvine"),
            theme::Font(size, QFont::Bold), theme::kText, Qt::AlignLeft | Qt::AlignVCenter);
  // The second line starts 1.3 × size below the first at 0.72 × size; for size 22 that is 28.6
  // below, with 15.84 truncated by theme::Font to a 15-pixel font.
  kit::Text(p, QRectF(at.x() + 1, at.y() + size * 1.3, 400, size * 1.1), QStringLiteral("Converter"),
            theme::Font(size * 0.72, QFont::Normal), theme::kAccent, Qt::AlignLeft | Qt::AlignVCenter);
}

// Swept lines across a dark field, like wing beats.
void FlightLines(QPainter& p, const QRectF& area) {
  p.save();
  // The clip set here is undone by restore, so it does not carry over to the caller.
  p.setClipRect(area);
  for (int i = 0; i < 7; ++i) {
    QPainterPath sweep;
    // Seven curves start at 35% of the area height and step down by 9% each, so the last sits at
    // 89%.
    const double y = area.top() + area.height() * (0.35 + i * 0.09);
    // Each curve starts and ends 20 pixels outside the area, so the clip hides its ends and the
    // lines run off the edges.
    sweep.moveTo(area.left() - 20, y + 60);
    sweep.cubicTo(area.left() + area.width() * 0.35, y - 10 - i * 6, area.left() + area.width() * 0.6, y + 30,
                  area.right() + 20, y - 50 - i * 4);
    QColor c = theme::kAccent;
    // Later curves are more opaque (alpha 10 to 40) and thicker (1.4 to 2.9), so the lower sweeps
    // stand out more.
    c.setAlpha(10 + i * 5);
    p.setPen(QPen(c, 1.4 + i * 0.25));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sweep);
  }
  p.restore();
}

QImage About(const skin::SkinPicture& pic) {
  const int w = pic.frameWidth, h = pic.frameHeight;
  return Window(w, h, kTitleHeight, kFooterHeight, [&](QPainter& p) {
    QLinearGradient hero(0, kTitleHeight, 0, 130);
    hero.setColorAt(0, kit::Mix(theme::kBody, theme::kCard, 0.7));
    hero.setColorAt(1, theme::kBody);
    // The hero band runs from just below the title separator (33) down to 130, where the rule
    // below closes it.
    p.fillRect(QRectF(0, kTitleHeight + 1, w, 130 - kTitleHeight), hero);
    FlightLines(p, QRectF(0, kTitleHeight + 1, w, 130 - kTitleHeight));
    DrawMark(p, QRectF(24, 48, 64, 64));
    Wordmark(p, QPointF(104, 52), 22);
    p.fillRect(QRectF(24, 130, w - 48, 1), theme::kBorderSoft);
  });
}

QImage Splash(const skin::SkinPicture& pic) {
  const int w = pic.frameWidth, h = pic.frameHeight;
  return Window(w, h, 0, 0, [&](QPainter& p) {
    // The gradient runs corner to corner, from top-left to bottom-right.
    QLinearGradient field(0, 0, w, h);
    field.setColorAt(0, kit::Mix(theme::kBody, theme::kCard, 0.8));
    field.setColorAt(1, theme::kWell);
    p.fillRect(QRectF(0, 0, w, h), field);
    FlightLines(p, QRectF(0, 0, w, h));
    DrawMark(p, QRectF(40, 64, 88, 88));
    Wordmark(p, QPointF(148, 70), 30);
    kit::Text(p, QRectF(150, 150, 300, 20), QStringLiteral("Convert, trim and polish your videos"),
              theme::Font(12, QFont::Normal), theme::kTextDim, Qt::AlignLeft | Qt::AlignVCenter);
    // Accent rule above the version and notice lines.
    QLinearGradient rule(40, 0, w - 40, 0);
    rule.setColorAt(0, theme::kAccent);
    // The rule fades from solid accent to the same colour with zero alpha across its length.
    rule.setColorAt(1, QColor(theme::kAccent.red(), theme::kAccent.green(), theme::kAccent.blue(), 0));
    p.fillRect(QRectF(40, 200, w - 80, 2), rule);
  });
}

}  // namespace

void AddWindows(Registry& r) {
  // These four draw their whole picture themselves, so the functions go straight into the
  // registry.
  r["form_main.png"] = MainForm;
  r["face.bmp"] = Face;
  r["about.bmp"] = About;
  r["splash.bmp"] = Splash;
  r["form_preferences.png"] = Dialog(kTitleHeight, kFooterHeight, [](QPainter& p, int w, int h) {
    // The page card under the two tab buttons at (16, 44) and (130, 44).
    Card(p, QRectF(16, 74, w - 32, h - kFooterHeight - 74 - 12));
  });
  r["form_settings.png"] = Dialog(kTitleHeight, kFooterHeight, [](QPainter& p, int w, int h) {
    // Two equal cards with a 16-pixel gap share the width less 48 of margins; for w = 400 each is
    // 176 wide, at x = 16 and x = 208, so the second ends at 384 = w - 16.
    Card(p, QRectF(16, 84, (w - 48) / 2.0, 216));
    Card(p, QRectF(32 + (w - 48) / 2.0, 84, (w - 48) / 2.0, 216));
    Card(p, QRectF(16, 310, w - 32, h - kFooterHeight - 310 - 10));
  });
  r["form_saveas.png"] = Dialog(kTitleHeight, kFooterHeight, Nothing);
  r["form_progress.png"] = Dialog(kTitleHeight, kFooterHeight, [](QPainter& p, int w, int h) {
    Well(p, QRectF(23, 47, 314, 234));  // around the 312 × 232 preview at (24, 48)
    Card(p, QRectF(16, 296, w - 32, h - kFooterHeight - 296 - 10));
  });
  // Both card heights are fixed, so the frame height is not used.
  r["form_properties.png"] = Dialog(kTitleHeight, kFooterHeight, [](QPainter& p, int w, int) {
    Card(p, QRectF(16, 44, w - 32, 108));
    Card(p, QRectF(16, 160, w - 32, 100));
  });
  r["form_editor.png"] = Dialog(kTitleHeight, kFooterHeight, [](QPainter& p, int w, int h) {
    Well(p, QRectF(23, 63, 326, 224));  // around the 324 × 222 views at (24, 64) and (412, 64)
    Well(p, QRectF(411, 63, 326, 224));
    Card(p, QRectF(16, 298, w - 32, 92));
    // The lower card runs from y = 430 down to 8 pixels above the footer.
    Card(p, QRectF(16, 430, w - 32, h - kFooterHeight - 430 - 8));
  });
}
