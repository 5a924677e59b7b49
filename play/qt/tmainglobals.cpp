/*
 * Defines the pointers to the main window's controls, all null at start, and small helpers that
 * follow them. The helpers test the pointers at each call, so they can be called before the
 * controls exist and after the view has dropped its player.
 */
#include "play/qt/tmainglobals.h"

#include "play/ltplayer.h"
#include "play/qt/taudiodisplay.h"
#include "play/qt/tlevelpanel.h"
#include "play/qt/tpreviewpanel.h"

TMainForm* GMainForm = nullptr;
TPreviewPanel* GPreviewPanel = nullptr;
TSideForm* GSideForm = nullptr;
TBitmapButton* GPlayButton = nullptr;
TBitmapButton* GStopButton = nullptr;
TBitmapButton* GOpenButton = nullptr;
TBitmapButton* GAboutButton = nullptr;
TBitmapButton* GExitButton = nullptr;
TLevelPanel* GLevelPanel = nullptr;
TVolumeControl* GVolumeControl = nullptr;
TBitmapButton* GPanButton = nullptr;
TBitmapButton* GZoomButton = nullptr;
TBitmapButton* GRotateButton = nullptr;
TBitmapButton* GHardwareButton = nullptr;
TBitmapButton* GShadeButton = nullptr;
TBitmapButton* GLinkButton = nullptr;
TAudioDisplay* GAudioDisplay = nullptr;

LTPlayer* GetViewPlayer()
{
  return GPreviewPanel ? GPreviewPanel->FPlayer : nullptr;
}

LTSpeechPlayer* GetViewSpeechPlayer()
{
  LTPlayer* player = GetViewPlayer();
  return player ? player->GetSpeechPlayer() : nullptr;
}

void RepaintMeters()
{
  // Each meter has its own test, so the strip still paints when there is no level meter.
  if (GLevelPanel)
    GLevelPanel->Paint();
  if (GAudioDisplay)
    GAudioDisplay->Paint();
}
