// The show's pictures decoded from the moment the program starts: every
// file's header checked first, then, while the window and the rendering
// context are being made, only the pictures the show opens with; the rest in
// the order the presentation first shows them once it runs, on every core
// but one, which is left to the frames.
#pragma once

#include <string>
#include <vector>

#include "base/music_time.h"
#include "pictures/picture_decoder.h"

// Starts checking and decoding every picture of the current show for a
// picture area `pictureHeight` pixels high; `moments` says when each is
// first shown, in bytes of music (none: all at the start, as the capture and
// the tests ask); those `kept` are textures already and are left alone. Only
// the first call counts until StopPictureDecoding.
void StartPictureDecoding(int pictureHeight, const std::vector<MusicTime>& moments = {},
                          const std::vector<bool>& kept = {});

// When picture i is first shown (0 before decoding has started).
MusicTime PictureMoment(int i);
// What its header check found wrong ("" when it decodes), waiting for the check.
std::string PictureFileProblem(int i);
// Picture i once it is decoded, without waiting: false while it is not.
// Each is taken once.
bool TryTakeDecodedPicture(int i, DecodedPicture* picture);
// Picture i, waiting until it is decoded (or decoding it here when nobody
// has started it). Nothing (as when stopping) before decoding has started.
DecodedPicture TakeDecodedPicture(int i);

// The show has begun: decoding goes on with one core fewer, at a lower
// priority, so that no frame waits for it.
void DecodeInBackground();
// Pictures first shown after `last` are decoded only when taken: a still
// needs none of what comes later.
void DecodeNoFurtherThan(MusicTime last);

// Waits for the workers and forgets what was not taken.
void StopPictureDecoding();
// Forgets what was not taken without waiting: no further picture is started,
// and one being decoded is dropped when it is done, so a new show's decoding
// can start at once. StopPictureDecoding waits for those too.
void CancelPictureDecoding();
// Whether cancelled decoding still has a picture in hand.
bool PictureDecodingFinishing();

// What decodes each file (DecodePicture unless a test puts its own here;
// nullptr puts it back); taken by each StartPictureDecoding.
using PictureDecodeFunction = DecodedPicture (*)(const std::string& path, ScreenArea area);
void UsePictureDecoder(PictureDecodeFunction decode);
