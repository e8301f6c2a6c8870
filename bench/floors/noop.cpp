// The floor of one run: a program that starts and ends at once, linked as
// zorve is, so that what zorve costs beyond it is its own work.
int main() { return 0; }
