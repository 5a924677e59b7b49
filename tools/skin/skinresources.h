#ifndef SKINRESOURCES_H
#define SKINRESOURCES_H

// The skin bitmaps, drawn by tools/skin/skinart and compiled into the static library
// tesmaro_skin_resources with Qt's resource system. Each image is a PNG reachable by its
// name under ":/bitmaps/", e.g. QImage(":/bitmaps/PLAY_OFF") or
// QPixmap(QString(TESMARO_SKIN_PREFIX) + "PLAY_OFF"). Linking the library is enough: its
// resources register themselves at start-up.
//
//   MAIN_BITMAP    300 x 360  main window skin (tiled for larger windows, see
//                             LTSkinTilePlan in play/ltskingeometry.h)
//   PANEL_BITMAP   300 x 133  control panel face
//   PLAY_OFF/_ON    53 x 53   STOP_, ABOUT_, EXIT_ OFF/ON 22 x 22, OPEN_OFF/_ON 35 x 18
//   PAN_, ZOOM_, ROTATE_ OFF/ON 36 x 36, HARD_OFF/_ON 67 x 16, SHADE_OFF/_ON 62 x 14,
//   LINK_OFF/_ON    83 x 9
//   LEVEL           10 x 200  lit level-meter face; 9-row segments between the meter's gap
//                             rows 11k and 11k + 1
//   VOLUME           9 x 9    volume knob
//   ABOUT_PICTURE  150 x 150  the product picture of the about dialog
//
// _OFF is a button's up face, _ON its pressed or checked face.

#define TESMARO_SKIN_PREFIX ":/bitmaps/"

#endif
