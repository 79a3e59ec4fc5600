// placeholder, replaced by the reference node
int main() { return 0; }
