// The one version of vantori, vantori-cli and vantori-sim. Only the few files that print it
// include this header; the text itself is generated at build time into one small source.
#pragma once

namespace vantori {

// The project's version, and where the build came from a git checkout what
// `git describe --always --dirty --tags` said at build time: "0.1.0 (af8f299-dirty)".
// Without git or outside a checkout, the project's version alone ("0.1.0"). Never empty.
const char* VersionText();

}  // namespace vantori
