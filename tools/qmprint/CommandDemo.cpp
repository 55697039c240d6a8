#include "Commands.h"

#include <iostream>

int RunDemo(const Arguments&)
{
    std::cout << "demo\n";
    return 0;
}
