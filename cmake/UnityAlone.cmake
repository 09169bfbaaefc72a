# Sources (relative to the checkout) that a unity build compiles on their own, whatever
# cmake/unitygroups.py finds. The chip factory: the board tests put their own KoralCreateChip in
# its place, which only works while the boards' calls reach it through the library's symbol table,
# not inlined from a batch.
set(VANTREL_UNITY_ALONE
    boards/chips/chipfactory.cpp)
