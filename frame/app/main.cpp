/*
 * Program entry point: hands the arguments to runVelora and returns its exit code.
 */
#include "frame/app/VL_startup.h"

int main(int argc, char** argv)
{
    return runVelora(argc, argv);
}
