/*
 * Covers speech scripts with their tracks of float values, and the audio clips that scripts refer
 * to. Ownership is the main thread: a scene owns scripts and clips, a script its tracks, a clip
 * its sound, while a script merely points at its clip. Test subclasses of track and sound append a
 * number to one shared log when deleted, so who deletes what, and in which order, can be compared
 * as a list.
 */
#include "core/scene/ltspeechscript.h"

#include "audio/ltsound.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltscene.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Points at the active log and is null otherwise, so deletions outside a log's life record
// nothing. There is a single slot, so two logs can't be in use at once.
std::vector<int>* GDeleted = nullptr;

// Logs its id when deleted.
class LoggedTrack : public LTSpeechTrack
{
public:
  LoggedTrack(int id, int count) : LTSpeechTrack(id, count) {}
  ~LoggedTrack() override
  {
    if (GDeleted)
      GDeleted->push_back(GetID());
  }
};

// Logs its tag when deleted.
class LoggedSound : public LTSound
{
public:
  explicit LoggedSound(int tag) : FTag(tag) {}
  ~LoggedSound() override
  {
    if (GDeleted)
      GDeleted->push_back(FTag);
  }

private:
  int FTag;
};

// Must be declared before the scene: locals are destroyed in reverse, so the scene's own deletions
// still find a live log.
class DeleteLog
{
public:
  DeleteLog() { GDeleted = &FItems; }
  ~DeleteLog() { GDeleted = nullptr; }
  std::vector<int> FItems;
};

} // namespace

TEST(LTSpeechTrackTest, NewTrackHoldsZeros)
{
  LTSpeechTrack track(7, 3);
  EXPECT_EQ(track.GetID(), 7);
  ASSERT_EQ(track.GetCount(), 3);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(track.GetValue(i), 0.0f);
  track.SetValue(2, -1.5f);
  EXPECT_EQ(track.GetValue(2), -1.5f);
  EXPECT_EQ(track.GetValue(1), 0.0f);

  // Clearing drops the values but keeps the id, and a second call changes nothing.
  track.Clear();
  EXPECT_EQ(track.GetCount(), 0);
  EXPECT_EQ(track.GetID(), 7);
  track.Clear();
  EXPECT_EQ(track.GetCount(), 0);
}

// A count that cannot give values leaves an empty track, never an allocation
// driven by a negative number.
TEST(LTSpeechTrackTest, CountsWithoutValuesGiveAnEmptyTrack)
{
  // The lowest int is written as a subtraction because 2147483648 doesn't fit an int, and a wider
  // literal would break the list's single type.
  for (int count : {0, -1, -2147483647 - 1})
  {
    SCOPED_TRACE(count);
    LTSpeechTrack track(1, count);
    EXPECT_EQ(track.GetCount(), 0);
  }
}

TEST(LTSpeechScriptTest, NewScriptDefaults)
{
  LTScene scene;
  LTSpeechScript* script = new LTSpeechScript(&scene);
  EXPECT_EQ(script->GetRate(), 30);
  EXPECT_EQ(script->GetTrackCount(), 0);
  EXPECT_EQ(script->GetAudioClip(), nullptr);
  EXPECT_EQ(script->GetName().Length(), 0);
  EXPECT_FALSE(script->AddTrack(nullptr));
  EXPECT_EQ(script->GetTrackCount(), 0);

  EXPECT_EQ(script->GetType(), LT_CHUNK_SPEECHSCRIPT);
  EXPECT_EQ(script->GetKind(), LT_KIND_EXTENSION);
  // Three of the numbers match: 18, the script's own, and 15 and 0, which the clip below answers
  // to as well.
  for (int type = 0; type <= 19; type++)
    EXPECT_EQ(script->IsKindOf(type), type == 18 || type == 15 || type == 0) << type;
  EXPECT_TRUE(script->CanRead());
  EXPECT_TRUE(script->CanWrite());
  ASSERT_EQ(scene.GetExtensionCount(), 1);
  EXPECT_EQ(scene.GetExtension(0), script);

  script->SetRate(25);
  EXPECT_EQ(script->GetRate(), 25);
}

TEST(LTSpeechScriptTest, TracksAreOwnedAndDeletedLastFirst)
{
  DeleteLog log;
  LTScene scene;
  LTSpeechScript* script = new LTSpeechScript(&scene);
  LoggedTrack* a = new LoggedTrack(1, 2);
  LoggedTrack* b = new LoggedTrack(2, 0);
  LoggedTrack* c = new LoggedTrack(3, 5);
  EXPECT_TRUE(script->AddTrack(a));
  EXPECT_TRUE(script->AddTrack(b));
  EXPECT_TRUE(script->AddTrack(c));
  ASSERT_EQ(script->GetTrackCount(), 3);
  EXPECT_EQ(script->GetTrack(0), a);
  EXPECT_EQ(script->GetTrack(2), c);

  script->DeleteTracks();
  EXPECT_EQ(log.FItems, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(script->GetTrackCount(), 0);

  // Deleting the script afterwards deletes nothing twice; later tracks go with it.
  script->AddTrack(new LoggedTrack(4, 1));
  // Drops the ids already checked, so the list shows only what deleting the script adds.
  log.FItems.clear();
  delete script;
  EXPECT_EQ(log.FItems, (std::vector<int>{4}));
  EXPECT_EQ(scene.GetExtensionCount(), 0);
}

TEST(LTSpeechScriptTest, ScriptRefersToAClipItDoesNotOwn)
{
  DeleteLog log;
  LTScene scene;
  LTAudioClip* clip = new LTAudioClip(&scene);
  ASSERT_TRUE(clip->SetSound(new LoggedSound(9)));
  LTSpeechScript* script = new LTSpeechScript(&scene);
  script->SetAudioClip(clip);
  EXPECT_EQ(script->GetAudioClip(), clip);
  delete script;
  // An empty log means the clip's sound survived the script, as did the clip, which the scene
  // still lists.
  EXPECT_TRUE(log.FItems.empty());
  EXPECT_EQ(scene.GetExtensionCount(), 1);
  EXPECT_EQ(scene.GetExtension(0), clip);
}

TEST(LTAudioClipTest, NewClipHasAnEmptyDefaultSound)
{
  LTScene scene;
  LTAudioClip* clip = new LTAudioClip(&scene);
  ASSERT_TRUE(clip->IsValid());
  LTSound* sound = clip->GetSound();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetSize(), 0);
  EXPECT_EQ(sound->GetChannels(), 1);
  EXPECT_EQ(sound->GetBitsPerSample(), 16);
  EXPECT_EQ(sound->GetSampleRate(), 22050);

  EXPECT_EQ(clip->GetType(), LT_CHUNK_AUDIOCLIP);
  EXPECT_EQ(clip->GetKind(), LT_KIND_EXTENSION);
  for (int type = 0; type <= 19; type++)
    EXPECT_EQ(clip->IsKindOf(type), type == 17 || type == 15 || type == 0) << type;
  EXPECT_TRUE(clip->CanRead());
  EXPECT_TRUE(clip->CanWrite());
}

TEST(LTAudioClipTest, SetSoundSwapsAndOwns)
{
  // Lives outside the inner block so that the scene's destruction at its end is logged and can be
  // checked afterwards.
  DeleteLog log;
  {
    LTScene scene;
    LTAudioClip* clip = new LTAudioClip(&scene);
    LoggedSound* first = new LoggedSound(1);
    EXPECT_TRUE(clip->SetSound(first));
    EXPECT_EQ(clip->GetSound(), first);

    EXPECT_FALSE(clip->SetSound(nullptr));
    EXPECT_EQ(clip->GetSound(), first);

    // Its own sound again: accepted, kept and still usable.
    EXPECT_TRUE(clip->SetSound(first));
    EXPECT_EQ(clip->GetSound(), first);
    EXPECT_TRUE(log.FItems.empty());
    EXPECT_EQ(clip->GetSound()->GetSampleRate(), 22050);

    LoggedSound* second = new LoggedSound(2);
    EXPECT_TRUE(clip->SetSound(second));
    EXPECT_EQ(clip->GetSound(), second);
    EXPECT_EQ(log.FItems, (std::vector<int>{1}));
  }
  // The scene deletes the clip, the clip its sound.
  EXPECT_EQ(log.FItems, (std::vector<int>{1, 2}));
}
