#pragma once

// Runs Velora from its entry point to the end of its message loop; returns the exit code.
int runVelora(int argc, char** argv);
