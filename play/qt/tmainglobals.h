#ifndef TMAINGLOBALS_H
#define TMAINGLOBALS_H

// The main window's forms and controls, reached from anywhere through these pointers.
// They are null until the main window creates the objects, and are not owners: Qt's
// parents own the objects. The view and the two meters clear their own pointer when
// they are destroyed, since the view's timer reaches the meters through it.

class LTPlayer;
class LTSpeechPlayer;
class TAudioDisplay;
class TBitmapButton;
class TLevelPanel;
class TMainForm;
class TPreviewPanel;
class TSideForm;
class TVolumeControl;

extern TMainForm* GMainForm;
extern TPreviewPanel* GPreviewPanel;  // the 3D view; its FPlayer is the engine
extern TSideForm* GSideForm;          // the control panel

// The main window's buttons, level meter and volume slider.
extern TBitmapButton* GPlayButton;
extern TBitmapButton* GStopButton;
extern TBitmapButton* GOpenButton;
extern TBitmapButton* GAboutButton;
extern TBitmapButton* GExitButton;
extern TLevelPanel* GLevelPanel;
extern TVolumeControl* GVolumeControl;

// The control panel's buttons and waveform strip.
extern TBitmapButton* GPanButton;
extern TBitmapButton* GZoomButton;
extern TBitmapButton* GRotateButton;
extern TBitmapButton* GHardwareButton;
extern TBitmapButton* GShadeButton;
extern TBitmapButton* GLinkButton;
extern TAudioDisplay* GAudioDisplay;

// The view's player: null without a view, and after the view has closed.
LTPlayer* GetViewPlayer();
// The view's speech player, null as GetViewPlayer.
LTSpeechPlayer* GetViewSpeechPlayer();

// Paints the level meter, then the waveform strip, each when it exists; the view calls it
// on every tick of its 20 ms timer, before the player sees the tick.
void RepaintMeters();

#endif
