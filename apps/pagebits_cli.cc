namespace pagebits::apps { int RunPagebits(int, char**) { return 0; } }
