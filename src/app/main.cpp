/*
 * Hands the process arguments to ProgramMain and returns its exit code.
 */
#include "app/program_main.h"

int main(int argc, char** argv) {
    return veltrax::ProgramMain(argc, argv);
}
