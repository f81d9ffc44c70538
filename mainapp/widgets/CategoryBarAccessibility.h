#pragma once

// Shows the items of every category bar, which are only painted, to assistive tools. Further calls do nothing.
void InstallCategoryBarAccessibility();
