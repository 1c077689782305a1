/*
 * Passes the command line to darv::darv_main and exits with the status it returns.
 */
#include "darv.h"

int main(int argc, char** argv) { return darv::darv_main(argc, argv); }
