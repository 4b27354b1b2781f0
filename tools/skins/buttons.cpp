/*
 * Builds the painters for every button, tool, transport, handle and tab picture and registers them
 * by file name in AddButtons. Each factory returns a lambda that, given a skin::SkinPicture, hands
 * kit::Strip the frame width, height and count, a per-state drawing lambda and a finishing step,
 * either kit::Matte onto the colour the button sits on or kit::KeyOut. Ordinary and Primary map a
 * kit::State to a Face, FillFace paints that face, and the drawing lambdas place glyphs and
 * captions on it, moving content down by Face::shift when pressed. Captioned stores the caption in
 * the finished image's text.
 */
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

#include "tools/skins/draw_kit.h"
#include "tools/skins/glyphs.h"
#include "tools/skins/registry.h"
#include "tools/skins/theme.h"

namespace {

using kit::State;

struct Face {
  // Base colour of the face; FillFace turns it into a top-to-bottom gradient, slightly lighter at
  // the top and slightly darker at the bottom.
  QColor fill;
  QColor border;
  QColor ink;    // text and icon
  QColor icon;   // the icon when it has its own colour
  // Ordinary and Primary set this to 1 only for Pressed, and the painters add it to the y of
  // glyphs and text.
  double shift;  // pressed content moves down a pixel
};

// The face of an ordinary button in each state.
Face Ordinary(State s, bool accentIcon = true) {
  // With accentIcon false, icon matches ink in Normal and Hover, but Pressed still gives an accent
  // icon over kText ink.
  switch (s) {
    case State::Normal:
      return {theme::kControl, theme::kBorderSoft, theme::kText, accentIcon ? theme::kAccent : theme::kText,
              0};
    case State::Hover:
      return {theme::kControlHi, theme::kAccent, QColor(255, 255, 255),
              accentIcon ? theme::kAccentHi : QColor(255, 255, 255), 0};
    case State::Pressed:
      return {theme::kControlLo, theme::kAccentLo, theme::kText, theme::kAccent, 1};
    case State::Disabled:
      // Disabled breaks out of the switch, so the fallback return below builds its face.
      break;
  }
  // The disabled fill is a kit::Mix of the card and control colours, which keeps it close to the
  // card the button sits on.
  return {kit::Mix(theme::kCard, theme::kControl, 0.45), theme::kBorderSoft, theme::kTextOff, theme::kTextOff,
          0};
}

// The face of a button that does the window's main thing (OK, Apply).
Face Primary(State s) {
  switch (s) {
    case State::Normal:
      // Dark ink on the accent fill; only Pressed switches to light ink on the darker accent.
      return {theme::kAccent, theme::kAccentLo, QColor(28, 18, 8), QColor(28, 18, 8), 0};
    case State::Hover:
      return {theme::kAccentHi, theme::kAccent, QColor(28, 18, 8), QColor(28, 18, 8), 0};
    case State::Pressed:
      return {theme::kAccentLo, kit::Mix(theme::kAccentLo, Qt::black, 0.3), QColor(255, 244, 232),
              QColor(255, 244, 232), 1};
    case State::Disabled:
      break;
  }
  // A disabled primary button takes the same face as a disabled ordinary one.
  return Ordinary(State::Disabled);
}

void FillFace(QPainter& p, const QRectF& body, double radius, const Face& face) {
  // The gradient runs vertically across the body's own height, so it scales with any button size.
  QLinearGradient shade(body.topLeft(), body.bottomLeft());
  shade.setColorAt(0, face.fill.lighter(108));
  shade.setColorAt(1, face.fill.darker(104));
  p.setPen(QPen(face.border, 1));
  p.setBrush(shade);
  // Insetting by half a pixel centres the 1-pixel border on pixel centres inside the body, so the
  // stroke is not clipped at the edges.
  p.drawPath(kit::Rounded(body.adjusted(0.5, 0.5, -0.5, -0.5), radius));
}

// Thin wrapper so each painter's finishing lambda names the colour it is matted onto.
QImage MatteOn(const QImage& drawing, const QColor& under) {
  return kit::Matte(drawing, under);
}

// Title bar buttons; danger gives the red hover and pressed background used for the close button.
Painter TitleButton(Glyph glyph, bool danger) {
  return [=](const skin::SkinPicture& p) {
    return kit::Strip(
        p.frameWidth, p.frameHeight, p.frames,
        [&](QPainter& painter, State s, QRectF r) {
          QColor ink = theme::kTextDim;
          // Normal and Disabled paint no background, so the title colour shows through after
          // matting onto kTitle.
          if (s == State::Hover || s == State::Pressed) {
            QColor bg = danger ? theme::kDanger : theme::kControlHi;
            if (s == State::Pressed) {
              // darker(125) darkens the danger red for the pressed state; the ordinary button uses
              // kControlLo instead.
              bg = danger ? theme::kDanger.darker(125) : theme::kControlLo;
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(bg);
            painter.drawRoundedRect(r, 5, 5);
            ink = QColor(255, 255, 255);
          } else if (s == State::Disabled) {
            ink = theme::kTextOff;
          }
          // The glyph is inset 2 pixels from the frame on every side and drawn with a 1.7 line
          // width.
          DrawGlyph(painter, glyph, r.adjusted(2, 2, -2, -2), ink, 1.7);
        },
        [](const QImage& d) { return MatteOn(d, theme::kTitle); });
  };
}

// The caption goes into the picture's file too, so that the button it dresses can tell a screen
// reader what it says.
QImage Captioned(const QString& caption, QImage picture) {
  // QImage::setText keeps a key and value with the image, which formats that support text, such as
  // PNG, write out on save.
  picture.setText(QString::fromLatin1(skin::kCaptionTextKey), caption);
  return picture;
}

// The main window's tool buttons overlap their neighbours by 22 pixels, so only a narrower body is
// drawn and the margins are keyed out (the buttons are shown with their mask on).
Painter ToolButton(Glyph glyph, QString label) {
  return [=](const skin::SkinPicture& p) {
    return Captioned(
        label, kit::Strip(
                   p.frameWidth, p.frameHeight, p.frames,
                   [&](QPainter& painter, State s, QRectF r) {
                     const Face face = Ordinary(s);
                     // The body's x and width are fixed (15 to 114) rather than taken from r, so
                     // the margins either side stay unpainted; r is assumed to start at the frame
                     // origin, since only its height is used.
                     const QRectF body(15, 1, 99, r.height() - 2);
                     FillFace(painter, body, 9, face);
                     // content equals body moved down by face.shift, so in Pressed the icon and
                     // caption drop one pixel while the face stays put.
                     const QRectF content = body.translated(0, face.shift);
                     // The 22-pixel icon is centred on the body: centre x is 15 + 99/2 = 64.5, so
                     // it spans 53.5 to 75.5, with its top at 1 + 5 = 6.
                     DrawGlyph(painter, glyph, QRectF(content.center().x() - 11, content.top() + 5, 22, 22),
                               face.icon, 2.0);
                     // The caption sits 28 below the body top in a 14-pixel band; kit::Fit gets
                     // the body width less 8 (91) as its limit, and theme::Font truncates 11.5 to
                     // an 11-pixel font.
                     kit::Text(painter,
                               QRectF(content.left() + 2, content.top() + 28, content.width() - 4, 14), label,
                               kit::Fit(theme::Font(11.5), label, content.width() - 8), face.ink);
                   },
                   [](const QImage& d) { return kit::KeyOut(d, theme::kBody); }));
  };
}

// Player transport buttons; accent gives an orange glyph instead of the text colour.
Painter TransportButton(Glyph glyph, bool accent) {
  return [=](const skin::SkinPicture& p) {
    return kit::Strip(
        p.frameWidth, p.frameHeight, p.frames,
        [&](QPainter& painter, State s, QRectF r) {
          // accentIcon is false, and the glyph colour is worked out in ink below rather than taken
          // from the face.
          Face face = Ordinary(s, false);
          QColor ink = accent ? theme::kAccent : theme::kText;
          if (s == State::Hover) {
            ink = accent ? theme::kAccentHi : QColor(255, 255, 255);
          } else if (s == State::Pressed) {
            // Pressed turns the whole face accent orange and draws the glyph in the dark well
            // colour for contrast.
            face.fill = theme::kAccent;
            face.border = theme::kAccentLo;
            ink = theme::kWell;
          } else if (s == State::Disabled) {
            ink = theme::kTextOff;
          }
          // A 2-pixel margin all round is left for the matte to fill with the card colour.
          const QRectF body = r.adjusted(2, 2, -2, -2);
          FillFace(painter, body, 9, face);
          DrawGlyph(painter, glyph,
                    QRectF(body.center().x() - 10, body.center().y() - 10 + face.shift, 20, 20), ink, 2.0);
        },
        [](const QImage& d) { return MatteOn(d, theme::kCard); });
  };
}

// A wide button with a small icon before its caption.
Painter ActionButton(Glyph glyph, QString label) {
  // The condensed font and the Fit width of r.width() - 27 leave room for the 15-pixel icon, its
  // 6-pixel gap and a few pixels of padding.
  return [=](const skin::SkinPicture& p) {
    return Captioned(label,
                     kit::Strip(
                         p.frameWidth, p.frameHeight, p.frames,
                         [&](QPainter& painter, State s, QRectF r) {
                           const Face face = Ordinary(s);
                           FillFace(painter, r, 6, face);
                           // The condensed face lets the longest captions ("Apply to All", "Properties") keep
                           // the size of their neighbours beside the icon.
                           QFont captionFont = theme::Font(11.5);
                           captionFont.setFamily(QStringLiteral("DejaVu Sans Condensed"));
                           const QFont font = kit::Fit(captionFont, label, r.width() - 27);
                           // The text is measured in the fitted font so that icon and caption can
                           // be centred together as one group.
                           const double textWidth = QFontMetricsF(font).horizontalAdvance(label);
                           // Icon (15) + gap (6) + text are centred as a block; for a 100-pixel
                           // frame and a 50-pixel caption, start = (100 - 71) / 2 = 14.5, so the
                           // icon spans 14.5 to 29.5 and the text starts at 35.5.
                           const double start = (r.width() - (15 + 6 + textWidth)) / 2;
                           DrawGlyph(painter, glyph, QRectF(start, r.center().y() - 7.5 + face.shift, 15, 15),
                                     face.icon, 1.8);
                           // The text band starts at y = face.shift and spans the frame height, so
                           // with vertical centring the pressed caption drops one pixel; the 2
                           // extra pixels of width guard against rounding clipping the last glyph.
                           kit::Text(painter, QRectF(start + 21, face.shift, textWidth + 2, r.height()),
                                     label, font, face.ink, Qt::AlignLeft | Qt::AlignVCenter);
                         },
                         [](const QImage& d) { return MatteOn(d, theme::kCard); }));
  };
}

Painter TextButton(QString label, bool primary) {
  return [=](const skin::SkinPicture& p) {
    return Captioned(label, kit::Strip(
                                p.frameWidth, p.frameHeight, p.frames,
                                [&](QPainter& painter, State s, QRectF r) {
                                  // primary picks the accent face (OK, Apply, Continue); all other
                                  // text buttons use the ordinary face.
                                  const Face face = primary ? Primary(s) : Ordinary(s);
                                  FillFace(painter, r, 6, face);
                                  // The whole frame rect moved by face.shift is the text box;
                                  // kit::Fit limits the caption to the frame width less 10.
                                  kit::Text(painter, r.translated(0, face.shift), label,
                                            kit::Fit(theme::Font(12), label, r.width() - 10), face.ink);
                                },
                                [](const QImage& d) { return MatteOn(d, theme::kCard); }));
  };
}

Painter IconButton(Glyph glyph) {
  return [=](const skin::SkinPicture& p) {
    return kit::Strip(
        p.frameWidth, p.frameHeight, p.frames,
        [&](QPainter& painter, State s, QRectF r) {
          // The glyph takes face.ink, so when pressed it stays kText even though the face's icon
          // colour turns to the accent.
          const Face face = Ordinary(s, false);
          FillFace(painter, r, 5, face);
          // A 16-pixel glyph centred in the frame, moved down one pixel when pressed.
          DrawGlyph(painter, glyph, QRectF(r.center().x() - 8, r.center().y() - 8 + face.shift, 16, 16),
                    face.ink, 1.7);
        },
        [](const QImage& d) { return MatteOn(d, theme::kCard); });
  };
}

Painter StartButton() {
  // The large convert button draws its own gradient instead of using a Face; its caption is fixed,
  // so nothing is captured.
  return [](const skin::SkinPicture& p) {
    return Captioned(QStringLiteral("Convert"),
                     kit::Strip(
                         p.frameWidth, p.frameHeight, p.frames,
                         [&](QPainter& painter, State s, QRectF r) {
                           // A 3-pixel margin around the body, drawn with a 20-pixel corner radius
                           // below.
                           const QRectF body = r.adjusted(3, 3, -3, -3);
                           QColor top = theme::kAccentHi, bottom = theme::kAccentLo, ink(255, 255, 255),
                                  edge = theme::kAccentLo;
                           // shift plays the part of Face::shift: 1 only when pressed.
                           double shift = 0;
                           if (s == State::Hover) {
                             top = QColor(255, 190, 126);
                             bottom = theme::kAccent;
                             edge = theme::kAccentHi;
                           } else if (s == State::Pressed) {
                             top = theme::kAccentLo;
                             bottom = theme::kAccentLo.darker(120);
                             shift = 1;
                           } else if (s == State::Disabled) {
                             top = theme::kControl;
                             bottom = kit::Mix(theme::kControl, theme::kCard, 0.5);
                             edge = theme::kBorderSoft;
                             ink = theme::kTextOff;
                           }
                           QLinearGradient shade(body.topLeft(), body.bottomLeft());
                           shade.setColorAt(0, top);
                           shade.setColorAt(1, bottom);
                           painter.setPen(QPen(edge, 1));
                           painter.setBrush(shade);
                           painter.drawPath(kit::Rounded(body.adjusted(0.5, 0.5, -0.5, -0.5), 20));
                           // The gloss is left off when disabled; when pressed it is fainter
                           // (alpha 18 instead of 56).
                           if (s != State::Disabled) {
                             // A soft highlight across the upper half.
                             QLinearGradient gloss(body.topLeft(), QPointF(body.left(), body.center().y()));
                             gloss.setColorAt(0, QColor(255, 255, 255, s == State::Pressed ? 18 : 56));
                             gloss.setColorAt(1, QColor(255, 255, 255, 0));
                             painter.setPen(Qt::NoPen);
                             painter.setBrush(gloss);
                             // The gloss is inset 2 pixels and cut at half the body height, using
                             // a radius 2 smaller than the body's 20 so its corners follow the
                             // body's.
                             painter.drawPath(kit::Rounded(body.adjusted(2, 2, -2, -body.height() / 2), 18));
                           }
                           // A 42-pixel glyph centred horizontally, 16 below the body top, with
                           // the caption band starting 62 below the top, just under it.
                           DrawGlyph(painter, Glyph::Convert,
                                     QRectF(body.center().x() - 21, body.top() + 16 + shift, 42, 42), ink);
                           kit::Text(painter, QRectF(body.left(), body.top() + 62 + shift, body.width(), 22),
                                     QStringLiteral("Convert"), theme::Font(14, QFont::Bold), ink);
                         },
                         [](const QImage& d) { return MatteOn(d, theme::kCard); }));
  };
}

// Trim handles: a bar with a flag pointing into the kept stretch.
Painter Handle(bool start) {
  return [=](const skin::SkinPicture& p) {
    return kit::Strip(
        p.frameWidth, p.frameHeight, p.frames,
        [&](QPainter& painter, State s, QRectF r) {
          // Handles have no face; only the ink colour changes with state.
          QColor ink = theme::kAccent;
          if (s == State::Hover) {
            ink = theme::kAccentHi;
          } else if (s == State::Pressed) {
            ink = QColor(255, 255, 255);
          } else if (s == State::Disabled) {
            ink = theme::kTextOff;
          }
          painter.setPen(Qt::NoPen);
          painter.setBrush(ink);
          QPainterPath shape;
          const double w = r.width(), h = r.height();
          if (start) {
            // The start handle's bar runs down the left edge, and its flag reaches from x = 2 to
            // the far right edge at the top, tapering to (2, 7), so it points right.
            shape.addRoundedRect(QRectF(0, 0, 3.5, h), 1.5, 1.5);
            shape.addPolygon(QPolygonF({QPointF(2, 0), QPointF(w, 0), QPointF(2, 7)}));
          } else {
            shape.addRoundedRect(QRectF(w - 3.5, 0, 3.5, h), 1.5, 1.5);
            // The end handle mirrors this: bar on the right edge, flag pointing left.
            shape.addPolygon(QPolygonF({QPointF(w - 2, 0), QPointF(0, 0), QPointF(w - 2, 7)}));
          }
          // The bar and flag overlap between x = 2 and 3.5; with winding fill the overlap stays
          // filled instead of cancelling out, and simplified() merges both into a single outline.
          shape.setFillRule(Qt::WindingFill);
          painter.drawPath(shape.simplified());
        },
        [](const QImage& d) { return MatteOn(d, theme::kCard); });
  };
}

// A tab button picture; on draws the selected look, with the card face and accent bar, and
// AddButtons makes both versions for each tab.
Painter Tab(Glyph glyph, QString label, bool on) {
  return [=](const skin::SkinPicture& p) {
    return Captioned(
        label, kit::Strip(
                   p.frameWidth, p.frameHeight, p.frames,
                   [&](QPainter& painter, State s, QRectF r) {
                     // An unselected tab starts with no face or bar, so only hover and pressed
                     // give it a visible background.
                     QColor face = Qt::transparent, ink = theme::kTextDim, icon = theme::kTextDim,
                            bar = Qt::transparent;
                     if (on) {
                       face = theme::kCard;
                       ink = QColor(255, 255, 255);
                       icon = theme::kAccent;
                       bar = theme::kAccent;
                     }
                     if (s == State::Hover) {
                       face = on ? kit::Mix(theme::kCard, theme::kControlHi, 0.35) : theme::kControl;
                       ink = QColor(255, 255, 255);
                       icon = on ? theme::kAccentHi : theme::kAccent;
                       // The top bar only ever shows on a selected tab; unselected tabs keep it
                       // transparent in every state.
                       bar = on ? theme::kAccentHi : bar;
                     } else if (s == State::Pressed) {
                       // Pressed leaves bar as set above, so a selected tab keeps its accent bar
                       // while pressed.
                       face = on ? theme::kCard.darker(112) : theme::kControlLo;
                       ink = theme::kText;
                       icon = theme::kAccent;
                     } else if (s == State::Disabled) {
                       ink = theme::kTextOff;
                       icon = theme::kTextOff;
                       bar = on ? theme::kTextOff : bar;
                     }
                     // Top corners are rounded with 6-pixel quadratic curves while the bottom
                     // stays square, so the tab joins the card below it.
                     QPainterPath top;
                     top.moveTo(0, r.height());
                     top.lineTo(0, 6);
                     top.quadTo(0, 0, 6, 0);
                     top.lineTo(r.width() - 6, 0);
                     top.quadTo(r.width(), 0, r.width(), 6);
                     top.lineTo(r.width(), r.height());
                     top.closeSubpath();
                     painter.setPen(Qt::NoPen);
                     painter.setBrush(face);
                     painter.drawPath(top);
                     // Transparent bars are skipped rather than drawn invisibly.
                     if (bar.alpha() != 0) {
                       painter.setBrush(bar);
                       // A 2.5-pixel bar along the top edge, 10 pixels in from each side.
                       painter.drawRoundedRect(QRectF(10, 0, r.width() - 20, 2.5), 1.2, 1.2);
                     }
                     // The Fit limit of width less 40 leaves space for the 16-pixel icon, its
                     // 7-pixel gap and padding.
                     const QFont font = kit::Fit(theme::Font(12), label, r.width() - 40);
                     const double textWidth = QFontMetricsF(font).horizontalAdvance(label);
                     // Icon (16) + gap (7) + text are centred together, as in ActionButton; the
                     // text starts 23 after start.
                     const double start = (r.width() - (16 + 7 + textWidth)) / 2;
                     const double dy = s == State::Pressed ? 1 : 0;
                     DrawGlyph(painter, glyph, QRectF(start, r.center().y() - 7 + dy, 16, 16), icon, 1.8);
                     kit::Text(painter, QRectF(start + 23, 1 + dy, textWidth + 2, r.height()), label, font,
                               ink, Qt::AlignLeft | Qt::AlignVCenter);
                   },
                   [](const QImage& d) { return MatteOn(d, theme::kBody); }));
  };
}

}  // namespace

// Maps each picture file name to its painter; the names are how the registry finds which painter
// draws which file.
void AddButtons(Registry& r) {
  r["tb_min.png"] = TitleButton(Glyph::Minimise, false);
  r["tb_close.png"] = TitleButton(Glyph::Close, true);
  r["tb_help.png"] = TitleButton(Glyph::Help, false);

  r["tool_add_files.png"] = ToolButton(Glyph::AddFile, QStringLiteral("Add Files"));
  r["tool_download.png"] = ToolButton(Glyph::Download, QStringLiteral("Download"));
  r["tool_effect.png"] = ToolButton(Glyph::Sparkle, QStringLiteral("Effect"));
  r["tool_trim.png"] = ToolButton(Glyph::Scissors, QStringLiteral("Trim"));
  r["tool_crop.png"] = ToolButton(Glyph::Crop, QStringLiteral("Crop"));
  r["tool_preferences.png"] = ToolButton(Glyph::Gear, QStringLiteral("Preferences"));

  r["ctl_play.png"] = TransportButton(Glyph::Play, true);
  r["ctl_pause.png"] = TransportButton(Glyph::Pause, true);
  r["ctl_stop.png"] = TransportButton(Glyph::Stop, false);
  r["ctl_back.png"] = TransportButton(Glyph::Previous, false);
  r["ctl_forward.png"] = TransportButton(Glyph::Next, false);
  r["ctl_snap.png"] = TransportButton(Glyph::Camera, false);
  r["ctl_open_snap.png"] = TransportButton(Glyph::FolderOpen, false);
  r["ctl_next_frame.png"] = TransportButton(Glyph::StepFrame, false);
  r["ctl_play_trimmed.png"] = TransportButton(Glyph::PlayTrimmed, true);
  r["ctl_mark_start.png"] = TransportButton(Glyph::MarkStart, false);
  r["ctl_mark_end.png"] = TransportButton(Glyph::MarkEnd, false);

  r["list_merge.png"] = ActionButton(Glyph::Merge, QStringLiteral("Merge"));
  r["list_rename.png"] = ActionButton(Glyph::Pencil, QStringLiteral("Rename"));
  r["list_remove.png"] = ActionButton(Glyph::Remove, QStringLiteral("Remove"));
  r["list_clear_all.png"] = ActionButton(Glyph::Trash, QStringLiteral("Clear All"));
  r["list_properties.png"] = ActionButton(Glyph::Info, QStringLiteral("Properties"));
  r["btn_settings.png"] = ActionButton(Glyph::Sliders, QStringLiteral("Settings"));
  r["btn_apply_all.png"] = ActionButton(Glyph::Layers, QStringLiteral("Apply to All"));
  r["btn_browse.png"] = ActionButton(Glyph::Folder, QStringLiteral("Browse"));
  r["btn_open_folder.png"] = ActionButton(Glyph::FolderOpen, QStringLiteral("Open"));
  r["btn_start.png"] = StartButton();

  r["btn_ok.png"] = TextButton(QStringLiteral("OK"), true);
  r["btn_apply.png"] = TextButton(QStringLiteral("Apply"), true);
  r["btn_cancel.png"] = TextButton(QStringLiteral("Cancel"), false);
  r["btn_close.png"] = TextButton(QStringLiteral("Close"), false);
  r["btn_reset.png"] = TextButton(QStringLiteral("Reset"), false);
  r["btn_add.png"] = TextButton(QStringLiteral("Add"), false);
  r["btn_delete.png"] = TextButton(QStringLiteral("Delete"), false);
  r["btn_pause.png"] = TextButton(QStringLiteral("Pause"), false);
  r["btn_continue.png"] = TextButton(QStringLiteral("Continue"), true);
  r["btn_stop.png"] = TextButton(QStringLiteral("Stop"), false);
  r["btn_set.png"] = TextButton(QStringLiteral("Set"), false);
  r["btn_font.png"] = TextButton(QStringLiteral("Font"), false);
  r["btn_pick.png"] = IconButton(Glyph::Folder);
  r["btn_open.png"] = IconButton(Glyph::External);
  r["handle_start.png"] = Handle(true);
  r["handle_end.png"] = Handle(false);

  // Each tab row gives a file stem, a glyph and a caption; the loop below makes the .png and
  // _on.png pictures from it.
  const struct {
    const char* file;
    Glyph glyph;
    const char* label;
  } tabs[] = {{"tab_general", Glyph::Gear, "General"},  {"tab_option", Glyph::Sliders, "Option"},
              {"tab_trim", Glyph::Scissors, "Trim"},    {"tab_crop", Glyph::Crop, "Crop"},
              {"tab_effect", Glyph::Sparkle, "Effect"}, {"tab_mark", Glyph::Layers, "Watermark"}};
  for (const auto& t : tabs) {
    // The unselected version keeps the plain stem; the selected one adds _on, so 6 rows register
    // 12 pictures.
    r[std::string(t.file) + ".png"] = Tab(t.glyph, QString::fromUtf8(t.label), false);
    r[std::string(t.file) + "_on.png"] = Tab(t.glyph, QString::fromUtf8(t.label), true);
  }
}
