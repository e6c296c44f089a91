// convert84x48: the GUI edition for displays of 84x48 pixels.
#include "editions/edition.h"
#include "output/edition_profile.h"

int main(int argc, char** argv) { return pagebits::editions::RunEdition(argc, argv, pagebits::output::kProfile84x48); }
