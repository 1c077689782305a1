// Program entry of tolme; the command dispatch lives in main.cpp.
#include "main.h"

int main(int argc, char* argv[]) { return tolme::Main(argc, argv); }
