// The containers the gallery's kinds are put in by the tests that show every
// kind inside every container kind (the first show, the first skin): on the
// form itself, a panel, a standard panel, a captioned panel, a group box, a
// radio group, a scroll box, a tab sheet, a frame and a tab control, each
// filling the form's client area.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/Gallery.h"

namespace gallery {

const std::vector<TGalleryHost>& ContainerHosts();

// The host's name as a test case's name (letters and digits only).
std::string HostCaseName(const TGalleryHost& Host);

// The cases name their container.
inline void PrintTo(const TGalleryHost& H, std::ostream* Out)
{
    *Out << H.Name;
}

} // namespace gallery
