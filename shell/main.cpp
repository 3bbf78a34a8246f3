/*
 * Entry point. shell::run never returns, so main needs no return of its own.
 */
#include "shell/run.h"

int main() { shell::run(); }
