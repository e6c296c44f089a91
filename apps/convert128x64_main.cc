// convert128x64: the GUI edition for displays of 128x64 pixels.
#include "editions/edition.h"
#include "output/edition_profile.h"

int main(int argc, char** argv) { return pagebits::shell::RunEdition(argc, argv, pagebits::core::kProfile128x64); }
