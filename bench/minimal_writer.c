/* The floor of the program's whole-run cost: the same 146 bytes, precomputed, handed to standard
   output with one write(2), by a C program linked the same way. */
#include <unistd.h>

static const char report[] =
    "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb\n"
    "559aead08264d5795d3909718cdd05abd49572e84fe55590eef31a88a08fdffd\n"
    "false\n"
    "[32]uint8\n";

int main(void) { return write(STDOUT_FILENO, report, sizeof report - 1) < 0; }
