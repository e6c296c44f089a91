#include "apps/pagebits_cli.h"

int main(int argc, char** argv) { return pagebits::apps::RunPagebits(argc, argv); }
