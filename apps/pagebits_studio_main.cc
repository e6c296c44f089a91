#include "studio/studio_app.h"

int main(int argc, char** argv) { return pagebits::studio::RunStudio(argc, argv); }
