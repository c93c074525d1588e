// Depth only: the depth buffer is all the shadow map keeps.
precision mediump float;

void main() {
}
