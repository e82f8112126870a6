// What assistive technology is told of the common controls: an up-down control is a spin button
// with its position and range, named after its buddy field; the animation control is an
// animation, named for the clip it plays.
#pragma once

namespace winport {

// Makes Qt's accessibility ask here for the common controls' interfaces; once per process.
void InstallControlAccessibility();

}  // namespace winport
