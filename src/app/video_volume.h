#pragma once
// The audio module tells the reader's volume to the modules' side of video playback, which knows no video
// player; the app joins it to the players' front end here.
namespace narravel::app {

// From now on every volume the audio module applies reaches the video players; the one set already too.
// Safe to call again.
void ConnectVideoVolume();

} // namespace narravel::app
