#include "tests/support/FreshHome.h"

int main(int argc, char** argv)
{
    return support::RunTestsInFreshHomes(argc, argv);
}
