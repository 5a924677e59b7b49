#ifndef LTCHUNK_H
#define LTCHUNK_H

#include "common/ltstring.h"

class LTScene;

// Chunk type ids; they double as the chunk ids of LRN scene files.
constexpr int LT_CHUNK_CHUNK = 0;
constexpr int LT_CHUNK_MATERIAL = 2;
constexpr int LT_CHUNK_TEXTURE = 3;
constexpr int LT_CHUNK_POLYGONMESH = 4;
constexpr int LT_CHUNK_CAMERA = 5;
constexpr int LT_CHUNK_ENTITY = 7;
constexpr int LT_CHUNK_SKELETON = 8;
constexpr int LT_CHUNK_CHANNEL = 9;
constexpr int LT_CHUNK_MORPHCHANNEL = 10;
constexpr int LT_CHUNK_BONECHANNEL = 11;
constexpr int LT_CHUNK_PLACEMENT = 12;
constexpr int LT_CHUNK_INSTANCE = 13;
constexpr int LT_CHUNK_EXTENSION = 15;
constexpr int LT_CHUNK_AUDIOCLIP = 17;
constexpr int LT_CHUNK_SPEECHSCRIPT = 18;

// Kind lists of a scene: every chunk sits in the list of its class's kind.
// Kinds 0 and 5 hold no class.
constexpr int LT_KIND_TEXTURE = 1;
constexpr int LT_KIND_MATERIAL = 2;
constexpr int LT_KIND_ENTITY = 3;
constexpr int LT_KIND_CAMERA = 4;
constexpr int LT_KIND_CHANNEL = 6;
constexpr int LT_KIND_PLACEMENT = 7;
constexpr int LT_KIND_SCENEITEM = 8;
constexpr int LT_KIND_EXTENSION = 9;
constexpr int LT_KIND_COUNT = 10;

// Base of every scene object. A chunk built with a scene is registered with it
// at once and unregisters itself when deleted; the scene owns and deletes it.
// Its index is its position in the scene's chunk list, the number by which
// files refer to it.
class LTChunk
{
public:
  LTChunk(const LTChunk&) = delete;
  LTChunk& operator=(const LTChunk&) = delete;

  // Unregisters the chunk from its scene.
  virtual ~LTChunk();

  virtual int GetType() const;
  // True for this class's type id and for every base class's.
  virtual bool IsKindOf(int type) const;
  virtual bool CanRead() const;
  virtual bool CanWrite() const;
  // Moves the chunk to scene (null: to no scene); its own scene changes nothing.
  // When the new scene cannot take it the chunk ends up in no scene.
  virtual void SetScene(LTScene* scene);
  virtual void SetName(const LTString& name);

  LTScene* GetScene() const { return FScene; }
  int GetKind() const { return FKind; }
  LTString& GetName() { return FName; }
  const LTString& GetName() const { return FName; }
  int GetTag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

  // Position in the scene's chunk list (numbering the scene first when it is
  // stale); -1 without a scene.
  int GetIndex() const;
  // For LTScene::UpdateIndexes only.
  void SetIndex(int index) { FIndex = index; }

protected:
  // kind is one of 0 .. LT_KIND_COUNT - 1. Registers with scene when not null.
  LTChunk(LTScene* scene, int kind);
  // For the copy constructors of derived classes: kind, tag and name of other,
  // index -1, registered with scene when not null.
  LTChunk(LTScene* scene, const LTChunk& other);

  LTScene* FScene;
  int FKind;
  int FTag;
  int FIndex;
  LTString FName;

private:
  void Register(LTScene* scene);
};

#endif
