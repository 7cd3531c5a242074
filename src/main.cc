/*
 * Hands the arguments to runEntry and returns its status.
 */
#include "entry.h"

int main(int argc, char** argv) {
  return plyx::runEntry(argc, argv);
}
