// convert128x64: the GUI edition for displays of 128x64 pixels.
#include "editions/edition.h"
#include "output/edition_profile.h"

int main(int argc, char** argv) { return pagebits::editions::RunEdition(argc, argv, pagebits::output::kProfile128x64); }
