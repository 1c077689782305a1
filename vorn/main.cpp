/*
 * Hands the command line to vorn_main and returns its exit status.
 */
#include "vorn2.h"

int main(int argc, char** argv) { return vorn::vorn_main(argc, argv); }
