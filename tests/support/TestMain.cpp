#include "tests/support/FreshHome.h"

int main(int argc, char** argv)
{
    support::LeaveNothingBehind();
    return support::RunTestsInFreshHomes(argc, argv);
}
