#include <iostream>
int main() { std::cout << "qmprint\n"; }
