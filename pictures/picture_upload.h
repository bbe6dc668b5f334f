// Decoded pictures made into textures on the rendering thread: those the
// first frame shows at start-up, the others between frames, a band of rows
// at a time within a small budget, each whole before its moment.
#pragma once

#include "base/music_time.h"

#include <vector>

// With the rendering context current: tells what the header checks found,
// then uploads every picture due at the start, whole.
void UploadStartPictures();
// Between frames, before drawing one at `position` (bytes of music): every
// picture due by then is uploaded whole, waited for if it must be (and
// stderr says so); then, within a small budget, the next in the order of need.
void UploadPictures(MusicTime position);
// Every picture due by `position` uploaded whole, without a word: the show
// was sent there, so the wait is expected.
void UploadPicturesDueBy(MusicTime position);
// The current show was replaced and its pictures' decoding started again:
// those `kept` are textures already, the others are uploaded as they come;
// an upload under way is dropped.
void RestartPictureUploads(const std::vector<bool>& kept);
// Forgets what was under way: the rendering context is gone.
void ForgetPictureUploads();
