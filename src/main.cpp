// Placeholder until start-up lands: picks nothing, runs nothing.
int main() { return 0; }
