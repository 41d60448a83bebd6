// The graphics memory lent to the picture program: the input as what the program
// left in the loan (cut or padded to its size), taken back into the machine and shown.
#include <cstring>

#include "fuzz_machine.h"
#include "hardware/graphics_loan.h"
#include "host/title_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_machine_start();
    static GraphicsLoan loan;
    std::memset(&loan, 0, sizeof loan);
    std::memcpy(&loan, data, size < sizeof loan ? size : sizeof loan);
    take_back_loan(loan);
    return 0;
}
