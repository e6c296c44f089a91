// convert84x48: the GUI edition for displays of 84x48 pixels.
#include "core/edition_profile.h"
#include "shell/edition.h"

int main(int argc, char** argv) { return pagebits::shell::RunEdition(argc, argv, pagebits::core::kProfile84x48); }
