// placeholder, replaced by the client entry
int main() { return 0; }
